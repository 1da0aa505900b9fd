/* Runs under Wine beside the game: waits up to a minute for the game's window (its caption
 * ぽるかね) and prints, in the desktop's physical pixels, what the Wine fit test checks:
 *
 *   desktop W H          the virtual desktop's size
 *   workarea L T R B     the usable area (SPI_GETWORKAREA)
 *   window L T R B       the whole window, title bar and borders included
 *   client L T R B       its client area
 *   dpi N                the window's DPI (GetDpiForWindow), 0 where it is not known
 *   awareness N          the DPI awareness of the window's process: 0 unaware, 1 system,
 *                        2 per monitor
 *
 * With the argument "close" it asks the window to close instead, as its close button does.
 *
 * It is itself aware of each monitor's DPI, so that Windows reports the pixels as they are. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef BOOL(WINAPI* SetContextFn)(HANDLE);
typedef UINT(WINAPI* DpiForWindowFn)(HWND);
typedef HANDLE(WINAPI* WindowContextFn)(HWND);
typedef int(WINAPI* AwarenessFn)(HANDLE);

int main(int argc, char** argv) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    SetContextFn setContext =
        (SetContextFn)(void*)GetProcAddress(user32, "SetProcessDpiAwarenessContext");
    DpiForWindowFn dpiForWindow = (DpiForWindowFn)(void*)GetProcAddress(user32, "GetDpiForWindow");
    WindowContextFn windowContext =
        (WindowContextFn)(void*)GetProcAddress(user32, "GetWindowDpiAwarenessContext");
    AwarenessFn awareness =
        (AwarenessFn)(void*)GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext");
    /* DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 is (HANDLE)-4. */
    if (!setContext || !setContext((HANDLE)(LONG_PTR)-4)) SetProcessDPIAware();

    static const wchar_t caption[] = {0x307D, 0x308B, 0x304B, 0x306D, 0};
    HWND game = NULL;
    for (int i = 0; i < 600 && !game; ++i) {
        game = FindWindowW(NULL, caption);
        if (!game || !IsWindowVisible(game)) {
            game = NULL;
            Sleep(100);
        }
    }
    if (!game) {
        fprintf(stderr, "window_rect: no visible window named the game's caption\n");
        return 1;
    }
    if (argc > 1 && strcmp(argv[1], "close") == 0)
        return PostMessageW(game, WM_CLOSE, 0, 0) ? 0 : 1;
    RECT desktop, work, window, client;
    GetWindowRect(GetDesktopWindow(), &desktop);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(game, &window);
    GetClientRect(game, &client);
    POINT topLeft = {0, 0};
    ClientToScreen(game, &topLeft);
    printf("desktop %ld %ld\n", desktop.right - desktop.left, desktop.bottom - desktop.top);
    printf("workarea %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
    printf("window %ld %ld %ld %ld\n", window.left, window.top, window.right, window.bottom);
    printf("client %ld %ld %ld %ld\n", topLeft.x, topLeft.y, topLeft.x + client.right,
           topLeft.y + client.bottom);
    printf("dpi %u\n", dpiForWindow ? dpiForWindow(game) : 0u);
    printf("awareness %d\n", windowContext && awareness ? awareness(windowContext(game)) : -1);
    return 0;
}

// What a shortcut (.lnk) starts, read through the shell's IShellLink. A Windows program, run under
// Wine by the installer's test. Writes to OUT, in UTF-8, one line each: the target, the working
// folder, the arguments, the icon's file and its index. The target is the shortcut's item list,
// as the shell resolves it: the path beside it is kept in the system's ANSI code page too, and
// Wine hands that back from GetPath, with "?" for each Japanese letter under a Western one.
//   shortcut_reader.exe LNK OUT
// Exit status 0, or 1 with the reason on stderr when the shortcut cannot be read.
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

int failed(const char* what, HRESULT result) {
    std::fprintf(stderr, "shortcut_reader: %s: 0x%08lx\n", what,
                 static_cast<unsigned long>(result));
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shortcut_reader LNK OUT\n");
        return 2;
    }
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(result)) return failed("CoInitializeEx", result);
    IShellLinkW* link = nullptr;
    result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link));
    if (FAILED(result)) return failed("no IShellLink", result);
    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result)) return failed("no IPersistFile", result);
    result = file->Load(argv[1], STGM_READ);
    if (FAILED(result)) return failed("cannot load the shortcut", result);

    wchar_t target[MAX_PATH * 2] = {};
    wchar_t folder[MAX_PATH * 2] = {};
    wchar_t arguments[MAX_PATH * 2] = {};
    wchar_t icon[MAX_PATH * 2] = {};
    int icon_index = -1;
    PIDLIST_ABSOLUTE items = nullptr;
    result = link->GetIDList(&items);
    if (FAILED(result) || !items) return failed("the shortcut has no item list", result);
    if (!SHGetPathFromIDListW(items, target)) return failed("its item list is no file", E_FAIL);
    CoTaskMemFree(items);
    result = link->GetWorkingDirectory(folder, MAX_PATH * 2);
    if (FAILED(result)) return failed("GetWorkingDirectory", result);
    result = link->GetArguments(arguments, MAX_PATH * 2);
    if (FAILED(result)) return failed("GetArguments", result);
    result = link->GetIconLocation(icon, MAX_PATH * 2, &icon_index);
    if (FAILED(result)) return failed("GetIconLocation", result);

    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) {
        std::fprintf(stderr, "shortcut_reader: cannot write the answer\n");
        return 1;
    }
    std::fprintf(out, "%s\n%s\n%s\n%s,%d\n", utf8(target).c_str(), utf8(folder).c_str(),
                 utf8(arguments).c_str(), utf8(icon).c_str(), icon_index);
    std::fclose(out);
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

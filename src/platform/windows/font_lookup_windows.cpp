// findTextFace on Windows: the fonts the registry lists, for the whole machine and for the user.
#include "platform/font_lookup.h"
#include "platform/windows/font_names.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace porukane {

namespace {

std::string utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

void readFontKey(HKEY root, std::vector<RegisteredFont>& fonts) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return;
    // Value names are at most 16,383 characters; the data is a file name or a path.
    std::vector<wchar_t> name(16384);
    std::vector<wchar_t> data(MAX_PATH * 4);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        // Registry strings need not end in a NUL: take the length the call reports.
        int dataLength = static_cast<int>(dataBytes / sizeof(wchar_t));
        while (dataLength > 0 && data[static_cast<std::size_t>(dataLength) - 1] == L'\0')
            --dataLength;
        fonts.push_back(
            {utf8(name.data(), static_cast<int>(nameLength)), utf8(data.data(), dataLength)});
    }
    RegCloseKey(key);
}

std::string fontFolder() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "C:\\Windows\\Fonts";
    return utf8(windows, static_cast<int>(length)) + "\\Fonts";
}

}  // namespace

FontChoice findTextFace(std::string_view face) {
    std::vector<RegisteredFont> fonts;
    readFontKey(HKEY_LOCAL_MACHINE, fonts);
    readFontKey(HKEY_CURRENT_USER, fonts);
    return pickRegisteredFace(fonts, fontFolder(), face);
}

}  // namespace porukane

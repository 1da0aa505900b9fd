// Chooses the face for the score texts among the fonts Windows lists in its registry
// (HKLM and HKCU "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts"). Plain C++, so that the
// choice is tested on any host; the registry itself is read in font_lookup_windows.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/font_lookup.h"

namespace porukane {

// One registry value: its name, such as "MS Gothic & MS UI Gothic & MS PGothic (TrueType)",
// and its data, a file in the font folder ("msgothic.ttc") or a full path. UTF-8.
struct RegisteredFont {
    std::string name;
    std::string file;
};

// The faces a registry value names, in the order of the faces in its file.
std::vector<std::string> faceNames(const std::string& valueName);

// The layout's face (`face`, "ＭＳ Ｐゴシック"), or its English name "MS PGothic", then another
// proportional Japanese Gothic face (IPAPGothic among them), then a Latin sans-serif face; an
// empty choice when none is listed. fontFolder is the system's font folder, for the files that
// the registry names without a folder.
FontChoice pickRegisteredFace(const std::vector<RegisteredFont>& fonts,
                              const std::string& fontFolder, std::string_view face);

}  // namespace porukane

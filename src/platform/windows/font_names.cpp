#include "platform/windows/font_names.h"

#include <array>
#include <string_view>
#include <vector>

namespace porukane {

namespace {

struct Wanted {
    std::string_view family;
    bool japanese;
};

// In the order of preference, after the layout's own face. The registry of a Japanese Windows
// names the MS faces in Japanese, other editions in English. MS UI Gothic shares MS PGothic's file
// and metrics; IPAPGothic is the free proportional Gothic that Linux systems bring (Wine lists
// their fonts here); Yu Gothic UI and Meiryo UI are the newer proportional Japanese faces of
// Windows.
constexpr std::array<Wanted, 8> kStandIns{{
    {"MS PGothic", true},
    {"MS UI Gothic", true},
    {"IPAPGothic", true},
    {"Yu Gothic UI", true},
    {"Meiryo UI", true},
    {"Segoe UI", false},
    {"Arial", false},
    {"Tahoma", false},
}};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool isFullPath(std::string_view file) {
    return (file.size() > 2 && file[1] == ':' && (file[2] == '\\' || file[2] == '/')) ||
           file.starts_with("\\\\");
}

}  // namespace

std::vector<std::string> faceNames(const std::string& valueName) {
    std::string_view rest = valueName;
    // The kind of font in brackets at the end: " (TrueType)", " (OpenType)".
    if (rest.ends_with(')')) {
        if (const auto open = rest.rfind(" ("); open != std::string_view::npos)
            rest = rest.substr(0, open);
    }
    std::vector<std::string> names;
    while (true) {
        const auto amp = rest.find(" & ");
        const std::string_view name = trimmed(rest.substr(0, amp));
        if (!name.empty()) names.emplace_back(name);
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 3);
    }
    return names;
}

FontChoice pickRegisteredFace(const std::vector<RegisteredFont>& fonts,
                              const std::string& fontFolder, std::string_view face) {
    std::vector<Wanted> preference{{face, true}};
    preference.insert(preference.end(), kStandIns.begin(), kStandIns.end());
    for (const Wanted& wanted : preference) {
        for (const RegisteredFont& font : fonts) {
            if (font.file.empty()) continue;
            const std::vector<std::string> names = faceNames(font.name);
            for (std::size_t index = 0; index < names.size(); ++index) {
                if (names[index] != wanted.family) continue;
                FontChoice choice;
                choice.file = isFullPath(font.file) ? font.file : fontFolder + "\\" + font.file;
                choice.family = names[index];
                choice.japanese = wanted.japanese;
                // A collection (.ttc) lists its faces in the order the value name gives them.
                choice.faceIndex = static_cast<int>(index);
                return choice;
            }
        }
    }
    return {};
}

}  // namespace porukane

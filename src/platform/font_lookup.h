// Finds the face for the score texts: through fontconfig, or on Windows in the registry's font
// list.
#pragma once

#include <string>
#include <string_view>

namespace porukane {

struct FontChoice {
    std::string file;  // empty when the system offers no face at all
    std::string family;
    bool japanese = false;  // the face can show Japanese
    int faceIndex = 0;      // which face of a collection file (.ttc)
};

// Asks fontconfig for the layout's face (`face`, "ＭＳ Ｐゴシック"), its English name "MS PGothic",
// then "IPAPGothic", then any sans-serif face for Japanese, and at last any face at all. On
// Windows: see windows/font_names.h.
FontChoice findTextFace(std::string_view face);

// The package that brings a Japanese face that fits the score box.
inline constexpr const char* kJapaneseFontPackage = "fonts-ipafont-gothic";

}  // namespace porukane

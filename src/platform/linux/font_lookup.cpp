// fontconfig answers every question with some face (DejaVu Sans for the MS names), so a named
// face counts only if its family is the one asked for.
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string_view>

namespace porukane {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* fc(const char* s) {
    return reinterpret_cast<const FcChar8*>(s);
}

bool hasFamily(FcPattern* match, std::string_view wanted) {
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        if (wanted == reinterpret_cast<const char*>(family)) return true;
    }
    return false;
}

bool speaksJapanese(FcPattern* match) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, fc("ja")) == FcLangEqual;
}

// The best match for the pattern, or null.
Pattern bestMatch(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern, &result));
}

FontChoice choiceFrom(FcPattern* match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return {};
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    // The face's index in its file; fontconfig keeps a variable font's named instance in the
    // upper 16 bits, which TTF does not take.
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    return {reinterpret_cast<const char*>(file),
            family ? reinterpret_cast<const char*>(family) : "", speaksJapanese(match),
            index & 0xFFFF};
}

}  // namespace

FontChoice findTextFace(std::string_view face) {
    if (!FcInit()) return {};

    // The layout's face, then its English name and the free proportional Gothic that stands in
    // for it.
    const std::array<std::string, 3> wanted = {std::string(face), "MS PGothic", "IPAPGothic"};
    for (const std::string& family : wanted) {
        Pattern pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, fc(family.c_str()));
        Pattern match = bestMatch(pattern.get());
        if (match && hasFamily(match.get(), family.c_str())) return choiceFrom(match.get());
    }

    // A proportional sans-serif face that can show Japanese.
    {
        Pattern pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, fc("sans-serif"));
        FcLangSet* ja = FcLangSetCreate();
        FcLangSetAdd(ja, fc("ja"));
        FcPatternAddLangSet(pattern.get(), FC_LANG, ja);
        FcLangSetDestroy(ja);
        Pattern match = bestMatch(pattern.get());
        if (match && speaksJapanese(match.get())) return choiceFrom(match.get());
    }

    // Any face at all: the score is digits and the caption Latin letters.
    Pattern pattern(FcPatternCreate());
    Pattern match = bestMatch(pattern.get());
    return match ? choiceFrom(match.get()) : FontChoice{};
}

}  // namespace porukane

// The face for the score texts, chosen from registry font lists as Windows editions write them.
#include "platform/windows/font_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/layout.h"

namespace porukane {
namespace {

// Joined with a backslash to file names registered without a path, so it ends without one itself:
// msgothic.ttc must come back as C:\Windows\Fonts\msgothic.ttc.
const std::string kFolder = "C:\\Windows\\Fonts";

// Order matters because a face's place in this list is the index pickRegisteredFace must report.
// The bracketed kind at the end belongs to no face, a name with commas stays whole, and an empty
// value gives an empty list, not one empty name.
TEST(FontNames, ValueNamesListTheFacesOfTheirFileInOrder) {
    struct Case {
        std::string value;
        std::vector<std::string> faces;
    };
    const std::vector<Case> cases{
        {"MS Gothic & MS UI Gothic & MS PGothic (TrueType)",
         {"MS Gothic", "MS UI Gothic", "MS PGothic"}},
        {"ＭＳ ゴシック & MS UI Gothic & ＭＳ Ｐゴシック (TrueType)",
         {"ＭＳ ゴシック", "MS UI Gothic", "ＭＳ Ｐゴシック"}},
        {"Arial (TrueType)", {"Arial"}},
        {"Yu Gothic Regular & Yu Gothic UI Regular (TrueType)",
         {"Yu Gothic Regular", "Yu Gothic UI Regular"}},
        {"Segoe UI (OpenType)", {"Segoe UI"}},
        {"Courier 10,12,15", {"Courier 10,12,15"}},  // a bitmap font: no kind in brackets
        {"Cambria & Cambria Math", {"Cambria", "Cambria Math"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(faceNames(c.value), c.faces) << c.value;
}

// The index counts from zero, so the third name in the value gives 2. The Japanese value spells
// the face in full-width characters, so this passes only if both spellings count as the same
// wanted face.
TEST(FontNames, PicksMsPGothicAsTheThirdFaceOfItsCollection) {
    // An English and a Japanese edition's registry: both name the same file and face.
    for (const std::string& value :
         {std::string("MS Gothic & MS UI Gothic & MS PGothic (TrueType)"),
          std::string("ＭＳ ゴシック & MS UI Gothic & ＭＳ Ｐゴシック (TrueType)")}) {
        // The wanted entry stands last, behind a Latin and another Japanese font, so taking the
        // first usable entry would fail.
        const std::vector<RegisteredFont> fonts{
            {"Arial (TrueType)", "arial.ttf"},
            {"Meiryo & Meiryo Italic & Meiryo UI & Meiryo UI Italic (TrueType)", "meiryo.ttc"},
            {value, "msgothic.ttc"},
        };
        const FontChoice choice = pickRegisteredFace(fonts, kFolder, boardLayout().Label.fontFace);
        EXPECT_EQ(choice.file, "C:\\Windows\\Fonts\\msgothic.ttc") << value;
        EXPECT_EQ(choice.faceIndex, 2) << value;
        EXPECT_TRUE(choice.japanese) << value;
    }
}

// Preference has to beat the order of the registry list: Tahoma comes before Arial in one row, yet
// Arial is expected.
TEST(FontNames, FallsBackInOrderOfPreference) {
    struct Case {
        const char* what;
        std::vector<RegisteredFont> fonts;
        // A bare file name is expected under kFolder, while a name that already has a drive and
        // path is expected unchanged. Empty means that no face was found.
        std::string file;
        std::string family;
        // Counts from zero within the chosen value: in "Meiryo & Meiryo Italic & Meiryo UI &
        // Meiryo UI Italic" the face Meiryo UI is 2. It is also 0 when nothing is found, so only
        // an empty file tells that case apart.
        int index;
        // False both for a Latin fallback and for no face at all.
        bool japanese;
    };
    const std::vector<Case> cases{
        {"MS UI Gothic shares the MS file when MS PGothic is gone",
         {{"Arial (TrueType)", "arial.ttf"},
          {"MS Gothic & MS UI Gothic (TrueType)", "msgothic.ttc"}},
         kFolder + "\\msgothic.ttc",
         "MS UI Gothic",
         1,
         true},
        {"a newer Japanese UI face before any Latin face",
         {{"Segoe UI (TrueType)", "segoeui.ttf"},
          {"Meiryo & Meiryo Italic & Meiryo UI & Meiryo UI Italic (TrueType)", "meiryo.ttc"}},
         kFolder + "\\meiryo.ttc",
         "Meiryo UI",
         2,
         true},
        {"Wine lists the Linux system's IPA faces by full path; the vertical '@' ones are not them",
         {{"@IPAPGothic (TrueType)", "Z:\\usr\\share\\fonts\\opentype\\ipafont-gothic\\ipagp.ttf"},
          {"DejaVu Sans (TrueType)", "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf"},
          {"IPAPGothic (TrueType)", "Z:\\usr\\share\\fonts\\opentype\\ipafont-gothic\\ipagp.ttf"},
          {"Meiryo & Meiryo Italic & Meiryo UI & Meiryo UI Italic (TrueType)", "meiryo.ttc"}},
         "Z:\\usr\\share\\fonts\\opentype\\ipafont-gothic\\ipagp.ttf",
         "IPAPGothic",
         0,
         true},
        {"a face the user installed is named by its full path",
         {{"MS PGothic (TrueType)",
           "C:\\Users\\a\\AppData\\Local\\Microsoft\\Windows\\Fonts\\mspg.ttf"}},
         "C:\\Users\\a\\AppData\\Local\\Microsoft\\Windows\\Fonts\\mspg.ttf",
         "MS PGothic",
         0,
         true},
        {"no Japanese face: Latin letters and digits still show",
         {{"Tahoma (TrueType)", "tahoma.ttf"}, {"Arial (TrueType)", "arial.ttf"}},
         kFolder + "\\arial.ttf",
         "Arial",
         0,
         false},
        {"a value with no file is passed over",
         {{"MS PGothic (TrueType)", ""}, {"Arial (TrueType)", "arial.ttf"}},
         kFolder + "\\arial.ttf",
         "Arial",
         0,
         false},
        {"a name that only contains a wanted one is not it",
         {{"MS PGothic Bold (TrueType)", "x.ttf"}, {"Segoe UI (TrueType)", "segoeui.ttf"}},
         kFolder + "\\segoeui.ttf",
         "Segoe UI",
         0,
         false},
        {"nothing usable", {{"Wingdings (TrueType)", "wingding.ttf"}}, "", "", 0, false},
        {"an empty list", {}, "", "", 0, false},
    };
    for (const Case& c : cases) {
        // The wanted face comes from the board layout, so a change to the label's font there can
        // change which rows pass.
        const FontChoice choice =
            pickRegisteredFace(c.fonts, kFolder, boardLayout().Label.fontFace);
        EXPECT_EQ(choice.file, c.file) << c.what;
        EXPECT_EQ(choice.family, c.family) << c.what;
        EXPECT_EQ(choice.faceIndex, c.index) << c.what;
        EXPECT_EQ(choice.japanese, c.japanese) << c.what;
    }
}

}  // namespace
}  // namespace porukane

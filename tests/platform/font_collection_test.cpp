// The score's face found inside a font collection is the face that gets opened, not the
// collection's first one.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/layout.h"
#include "platform/font_lookup.h"
#include "platform/sized_font.h"

namespace porukane {
namespace {

class FontCollection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // fontconfig reads only the folder with the collection; set before its first use.
        const std::filesystem::path dir = FONT_COLLECTION_DIR;
        const std::filesystem::path conf = dir / "fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir.string()
                            << "</dir><cachedir>" << (dir / "cache").string()
                            << "</cachedir></fontconfig>\n";
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() { TTF_Quit(); }

    static std::string familyAt(const std::string& file, int index) {
        const Font font = openFontAtPoints(file, 24, index).font;
        if (!font) return "(not opened: " + std::string(TTF_GetError()) + ")";
        const char* family = TTF_FontFaceFamilyName(font.get());
        return family ? family : "";
    }
};

TEST_F(FontCollection, TheJapaneseFaceIsFoundAtItsIndexAndOpenedThere) {
    const FontChoice face = findTextFace(boardLayout().Label.fontFace);
    EXPECT_EQ(std::filesystem::path(face.file).filename(), "two-faces.ttc");
    EXPECT_EQ(face.family, "IPAPGothic");
    EXPECT_TRUE(face.japanese);
    ASSERT_EQ(face.faceIndex, 1) << "IPAPGothic is the collection's second face";
    EXPECT_EQ(familyAt(face.file, face.faceIndex), "IPAPGothic");
    // What the first face would have given instead.
    EXPECT_EQ(familyAt(face.file, 0), "DejaVu Sans");
}

}  // namespace
}  // namespace porukane

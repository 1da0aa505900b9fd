// The pictures embedded in the game, at each density, as the desktop's decoder (SDL_image) reads
// them: the size each density promises, and alpha where a motif needs it.
#include "platform/embedded_assets.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/picture_decoding.h"

namespace porukane {
namespace {

SizePx expectedSize(Picture p, int density) {
    // Denser boards stop at the client area: the rest never shows.
    const SizePx one = density > 1 && p == Picture::Board ? SizePx{kClientWidthPx, kClientHeightPx}
                                                          : pictureSizePx(p);
    return {one.width * density, one.height * density};
}

bool isMotif(Picture p) {
    return p >= Picture::Stocking && p <= Picture::Star;
}

TEST(EmbeddedAssets, EveryPictureDecodesAtEveryDensity) {
    for (int p = 1; p < kPictureCount; ++p)
        for (int density = 1; density <= kDensestPicture; ++density) {
            const auto picture = static_cast<Picture>(p);
            SCOPED_TRACE(::testing::Message() << "picture " << p << " at " << density << "x");
            const AssetBytes bytes = pictureAsset(picture, density);
            ASSERT_NE(bytes.data, nullptr);
            Surface decoded(
                IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
            ASSERT_TRUE(decoded) << IMG_GetError();
            EXPECT_EQ(decoded->w, expectedSize(picture, density).width);
            EXPECT_EQ(decoded->h, expectedSize(picture, density).height);
            // The 1x motifs carry a colour key, the denser ones alpha; the rest is opaque.
            Uint32 key = 0;
            const bool keyed = SDL_GetColorKey(decoded.get(), &key) == 0;
            const bool alpha = SDL_ISPIXELFORMAT_ALPHA(decoded->format->format);
            EXPECT_EQ(keyed, isMotif(picture) && density == 1);
            EXPECT_EQ(alpha, isMotif(picture) && density > 1);
        }
}

TEST(EmbeddedAssets, NothingAtOtherDensitiesOrForNoPicture) {
    for (const int density : {0, -1, kDensestPicture + 1}) {
        EXPECT_EQ(pictureAsset(Picture::Board, density).data, nullptr) << density;
        EXPECT_EQ(pictureAsset(Picture::Board, density).size, 0u) << density;
    }
    for (int density = 1; density <= kDensestPicture; ++density)
        EXPECT_EQ(pictureAsset(Picture::None, density).data, nullptr) << density;
    // Without a density, the picture as it was laid out.
    EXPECT_EQ(pictureAsset(Picture::Star).data, pictureAsset(Picture::Star, 1).data);
}

}  // namespace
}  // namespace porukane

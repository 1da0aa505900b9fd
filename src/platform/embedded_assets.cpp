// Looks up the picture files that assets.S pulls in with .incbin.
#include "platform/embedded_assets.h"

#include <array>

// Each asset is a pair of linker symbols, one at its first byte and one just past its last. The
// macros paste those names together, kPictures orders the pairs by picture and density, and the
// lookups turn a pair into a pointer and a length. The bytes stay part of the executable, so
// callers get a view that they must not free.
#define PORUKANE_ASSET(name)                                \
    extern "C" const unsigned char porukane_asset_##name[]; \
    extern "C" const unsigned char porukane_asset_##name##_end[];
#define PORUKANE_PICTURE(name) \
    PORUKANE_ASSET(name)       \
    PORUKANE_ASSET(name##_2x)  \
    PORUKANE_ASSET(name##_3x)

PORUKANE_PICTURE(board)
PORUKANE_PICTURE(card_back)
PORUKANE_PICTURE(motif_0)
PORUKANE_PICTURE(motif_1)
PORUKANE_PICTURE(motif_2)
PORUKANE_PICTURE(motif_3)
PORUKANE_PICTURE(motif_4)
PORUKANE_PICTURE(banner)
PORUKANE_ASSET(icon)

namespace porukane {

namespace {

struct Span {
    const unsigned char* begin;
    const unsigned char* end;
    AssetBytes bytes() const { return {begin, static_cast<std::size_t>(end - begin)}; }
};

#define PORUKANE_SPAN(name)                                \
    Span {                                                 \
        porukane_asset_##name, porukane_asset_##name##_end \
    }
// Position sets the density: the unsuffixed file is slot 0. Should kDensestPicture grow without an
// entry added here, the new slot would hold null pointers and yield empty bytes.
#define PORUKANE_DENSITIES(name)                                                \
    std::array<Span, kDensestPicture> {                                         \
        PORUKANE_SPAN(name), PORUKANE_SPAN(name##_2x), PORUKANE_SPAN(name##_3x) \
    }

// By picture (in Picture's order), then by density from 1.
const std::array<std::array<Span, kDensestPicture>, kPictureCount> kPictures{{
    {},  // Picture::None
    PORUKANE_DENSITIES(board),
    PORUKANE_DENSITIES(card_back),
    PORUKANE_DENSITIES(motif_0),
    PORUKANE_DENSITIES(motif_1),
    PORUKANE_DENSITIES(motif_2),
    PORUKANE_DENSITIES(motif_3),
    PORUKANE_DENSITIES(motif_4),
    PORUKANE_DENSITIES(banner),
}};

}  // namespace

AssetBytes pictureAsset(Picture picture, int density) {
    const auto index = static_cast<std::size_t>(picture);
    // The cast makes a negative picture value a huge index, so the one upper bound refuses it too.
    if (picture == Picture::None || index >= kPictures.size() || density < 1 ||
        density > kDensestPicture)
        return {nullptr, 0};
    // Density 2 reads slot 1, the _2x file.
    return kPictures[index][static_cast<std::size_t>(density - 1)].bytes();
}

AssetBytes iconAsset() {
    return PORUKANE_SPAN(icon).bytes();
}

}  // namespace porukane

// Looks up the picture files that assets.S pulls in with .incbin.
#include "platform/embedded_assets.h"

// Declares the labels at a file's first byte and just past its last. The arrays have no known
// size, so only their addresses are of use; C linkage keeps the names unmangled to match the
// assembler's.
#define PORUKANE_ASSET(name)                                \
    extern "C" const unsigned char porukane_asset_##name[]; \
    extern "C" const unsigned char porukane_asset_##name##_end[];

PORUKANE_ASSET(board)
PORUKANE_ASSET(card_back)
PORUKANE_ASSET(motif_0)
PORUKANE_ASSET(motif_1)
PORUKANE_ASSET(motif_2)
PORUKANE_ASSET(motif_3)
PORUKANE_ASSET(motif_4)
PORUKANE_ASSET(banner)
PORUKANE_ASSET(icon)

namespace porukane {

namespace {
// The size is the distance between the labels: 0x1000 and 0x1400 give 1024 bytes. The result
// points into the executable's own data, so callers must not free it.
AssetBytes bytes(const unsigned char* begin, const unsigned char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}
}  // namespace

#define PORUKANE_BYTES(name) bytes(porukane_asset_##name, porukane_asset_##name##_end)

// There is no default case, so compilers that check enum switches can report a picture added
// without its file.
AssetBytes pictureAsset(Picture picture) {
    switch (picture) {
        case Picture::Board:
            return PORUKANE_BYTES(board);
        case Picture::CardBack:
            return PORUKANE_BYTES(card_back);
        case Picture::Stocking:
            return PORUKANE_BYTES(motif_0);
        case Picture::Bow:
            return PORUKANE_BYTES(motif_1);
        case Picture::Cross:
            return PORUKANE_BYTES(motif_2);
        case Picture::CandyCane:
            return PORUKANE_BYTES(motif_3);
        case Picture::Star:
            return PORUKANE_BYTES(motif_4);
        case Picture::Banner:
            return PORUKANE_BYTES(banner);
        case Picture::None:
            break;
    }
    // Reached for None and for values outside the enum.
    return {nullptr, 0};
}

AssetBytes iconAsset() {
    return PORUKANE_BYTES(icon);
}

}  // namespace porukane

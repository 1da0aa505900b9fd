// What the page's runner and the core share: the frame's table in the core's memory, field by
// field, and the site's files. page_constants.cpp writes them for the page (board-constants.js);
// web_core.cpp fills the table.
#pragma once

#include <array>

#include "board/layout.h"

namespace porukane::page {

// The core itself, for the page's head to ask for at once.
inline constexpr const char* kCoreFile = "core.wasm";
// The site's file of each picture, by the core's numbering: its name and type (the page takes WebP
// for the board and the card back); and the ones the first frame waits for: the runner fetches
// the rest itself once the board is drawn. The denser sets are WebP, each file named after its
// picture and density (board@2x.webp): the runner fetches the one its board's scale draws from
// once the page is idle.
inline constexpr std::array<const char*, kPictureCount> kPictureNames = {
    nullptr, "board", "card-back", "motif-0", "motif-1", "motif-2", "motif-3", "motif-4", "banner"};
inline constexpr std::array<const char*, kPictureCount> kPictureTypes = {
    nullptr, "webp", "webp", "gif", "gif", "gif", "gif", "gif", "jpg"};
inline constexpr const char* kDenserType = "webp";
inline constexpr std::array<Picture, 2> kFirstFramePictures = {Picture::Board, Picture::CardBack};
// The texts' face: IPAPGothic cut down to the glyphs the game draws, under a name of its own.
inline constexpr const char* kFaceFile = "score-gothic.ttf";
inline constexpr const char* kFaceFamily = "Porukane Score Gothic";

// The table's fields, each a 32-bit word: a header, then the regions, then the draws. A draw's
// colour is 0xRRGGBB; its points are a 32-bit float.
// clang-format off
#define PORUKANE_HEADER_FIELDS(F) F(regions) F(draws) F(textsChanged)
#define PORUKANE_REGION_FIELDS(F) F(x) F(y) F(w) F(h) F(firstDraw) F(drawCount)
#define PORUKANE_DRAW_FIELDS(F) \
    F(kind) F(picture) F(colour) F(sourceX) F(sourceY) F(sourceW) F(sourceH) \
    F(x) F(y) F(w) F(h) F(text) F(points) F(insetPx) F(centred)
// clang-format on
#define PORUKANE_ENUM(name) name,
#define PORUKANE_NAME(name) #name,
namespace header {
enum : int { PORUKANE_HEADER_FIELDS(PORUKANE_ENUM) kSize };
inline constexpr const char* kNames[] = {PORUKANE_HEADER_FIELDS(PORUKANE_NAME)};
}  // namespace header
namespace region {
enum : int { PORUKANE_REGION_FIELDS(PORUKANE_ENUM) kSize };
inline constexpr const char* kNames[] = {PORUKANE_REGION_FIELDS(PORUKANE_NAME)};
}  // namespace region
namespace draw {
enum : int { PORUKANE_DRAW_FIELDS(PORUKANE_ENUM) kSize };
inline constexpr const char* kNames[] = {PORUKANE_DRAW_FIELDS(PORUKANE_NAME)};
}  // namespace draw
#undef PORUKANE_ENUM
#undef PORUKANE_NAME

}  // namespace porukane::page

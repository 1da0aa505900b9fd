// The full set of files the game embeds and the page fetches, encoded and ready to write.
#pragma once

#include <map>
#include <string>

#include "codecs.hpp"

namespace artwork {

using AssetSet = std::map<std::string, Bytes>;

inline constexpr const char* kBannerText = "GAME CLEAR!!";
// The page's WebP pictures, chosen side by side with the JPEGs: the board's glows show blocks
// below 70 when enlarged three times; the card back's thin candy-cane stripes and bows lose their
// red below 90, since WebP halves the chroma.
inline constexpr int kBoardWebpQuality = 70;
inline constexpr int kCardBackWebpQuality = 90;

AssetSet make_assets();

// Compose what a player sees from the encoded files: the visible part of the
// board with twenty cards scattered over it (`path`), the same with the
// clear banner on top (`<stem>-clear.png`), and the motifs enlarged
// over both backgrounds (`<stem>-motifs.png`).
void write_previews(const AssetSet& assets, const std::filesystem::path& path);

}  // namespace artwork

// The full set of files the game embeds, encoded and ready to write.
#pragma once

#include <map>
#include <string>

#include "codecs.hpp"

namespace artwork {

using AssetSet = std::map<std::string, Bytes>;

inline constexpr const char* kBannerText = "GAME CLEAR!!";

AssetSet make_assets();

// Compose what a player sees from the encoded files: the visible part of the
// board with twenty cards scattered over it (`path`), the same with the
// clear banner on top (`<stem>-clear.png`), and the motifs enlarged
// over both backgrounds (`<stem>-motifs.png`).
void write_previews(const AssetSet& assets, const std::filesystem::path& path);

}  // namespace artwork

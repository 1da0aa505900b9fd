#include "assets.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "pictures.hpp"

namespace artwork {

namespace {

Image8 rgb_image(const Picture& pic, std::uint64_t seed) {
    return {pic.w, pic.h, 3, to_rgb8(pic, kBoardBlue, seed)};
}

// The four channels serve the GIF, PNG and ICO encoders. encode_gif also refuses any alpha between
// 0 and 255, so a picture meant for it has to be keyed before it comes here.
Image8 rgba_image(const Picture& pic, std::uint64_t seed) {
    return {pic.w, pic.h, 4, to_rgba8(pic, seed)};
}

Image8 crop(const Image8& src, int w, int h) {
    const std::size_t px = static_cast<std::size_t>(src.channels);
    Image8 out{w, h, src.channels, {}};
    out.data.resize(static_cast<std::size_t>(w) * h * px);
    for (int y = 0; y < h; ++y)
        std::copy_n(&src.data[static_cast<std::size_t>(y) * src.w * px],
                    static_cast<std::size_t>(w) * px,
                    &out.data[static_cast<std::size_t>(y) * w * px]);
    return out;
}

// "board@2x.webp": a picture's file at a density.
std::string dense_name(const std::string& stem, int density, const std::string& extension) {
    return stem + "@" + std::to_string(density) + "x." + extension;
}

// A dense picture's dither differs from its 1x picture's, and from the other density's.
std::uint64_t dense_seed(std::uint64_t seed, int density) {
    return seed ^ (static_cast<std::uint64_t>(density) << 40);
}

// A motif with its glow keyed against the blues it is shown over. The 1x GIF holds a colour key
// only; the denser files carry alpha, so their key is taken at twice their density and averaged
// down: the key's edge is smooth instead of a staircase.
Picture keyed_motif(Motif m, int density) {
    if (density == 1) return key_for_gif(draw_motif(m, motif_size(m)));
    return downscale(key_for_gif(draw_motif(m, motif_size(m), {}, 2 * density)), 2);
}

void add_dense_sets(AssetSet& out) {
    for (const int d : kDenseDensities) {
        const DenseQualities q = dense_qualities(d);
        auto add_opaque = [&](const std::string& stem, const Image8& img, const DenseCoding& c) {
            out[dense_name(stem, d, "webp")] = encode_webp(img, c.webp);
            out[dense_name(stem, d, "jpg")] = encode_jpeg(img, c.jpeg, c.jpeg_chroma);
        };
        // Only the client area of the board ever shows: the denser boards stop there.
        add_opaque("board",
                   crop(rgb_image(draw_board(d), dense_seed(0xB0A2D, d)), kVisibleWidth * d,
                        kVisibleHeight * d),
                   q.board);
        add_opaque("card-back", rgb_image(draw_card_back(d), dense_seed(0xCA2DBAC, d)),
                   q.card_back);
        for (int i = 0; i < kMotifCount; ++i) {
            const Image8 motif = rgba_image(keyed_motif(static_cast<Motif>(i), d),
                                            dense_seed(0x3071F0ull + static_cast<unsigned>(i), d));
            const std::string stem = "motif-" + std::to_string(i);
            out[dense_name(stem, d, "webp")] = encode_webp(motif, q.motif_webp);
            out[dense_name(stem, d, "png")] = encode_png_palette(motif);
        }
        add_opaque("banner", rgb_image(draw_banner(kBannerText, d), dense_seed(0xBA77E2, d)),
                   q.banner);
    }
}

}  // namespace

AssetSet make_1x_assets() {
    AssetSet out;
    // The page's copies of the first frame's pictures are WebP, made from the same pixels as the
    // desktop's JPEGs: a third of the bytes and less, for the same look at the page's sizes.
    const Image8 board = rgb_image(draw_board(), 0xB0A2D);
    out["board.jpg"] = encode_jpeg(board);
    out["board.webp"] = encode_webp(board, kBoardWebpQuality);
    const Image8 back = rgb_image(draw_card_back(), 0xCA2DBAC);
    out["card-back.jpg"] = encode_jpeg(back);
    out["card-back.webp"] = encode_webp(back, kCardBackWebpQuality);
    for (int i = 0; i < kMotifCount; ++i) {
        const auto m = static_cast<Motif>(i);
        out["motif-" + std::to_string(i) + ".gif"] =
            encode_gif(rgba_image(keyed_motif(m, 1), 0x3071F0ull + static_cast<unsigned>(i)));
    }
    out["banner.jpg"] = encode_jpeg(rgb_image(draw_banner(kBannerText), 0xBA77E2));
    const Image8 icon = rgba_image(draw_icon(), 0x1C0);
    out["icon.png"] = encode_png(icon);
    out["icon.ico"] = encode_ico(icon);
    for (const int size : kLargeIconSizes)
        out["icon-" + std::to_string(size) + ".png"] =
            encode_png(rgba_image(draw_icon(size), 0x1C0 + static_cast<unsigned>(size)));
    // The installed page's stars travel with the site, and the site is counted in bytes.
    for (const int size : kPageIconSizes)
        out["icon-" + std::to_string(size) + ".png"] =
            encode_png_palette(rgba_image(draw_icon(size), 0x1C0 + static_cast<unsigned>(size)));
    return out;
}

AssetSet make_assets() {
    AssetSet out = make_1x_assets();
    add_dense_sets(out);
    return out;
}

// ------------------------------------------------------------------ previews

namespace {

struct Canvas {
    Image8 img;  // RGB
    // Pastes src with its top left corner at (dx, dy), which may lie outside the canvas: with dx =
    // -20 the columns 0 to 19 are skipped. There is no blending, so any alpha but 0 overwrites the
    // pixel fully.
    void blit(const Image8& src, int dx, int dy) {
        for (int y = 0; y < src.h; ++y) {
            const int ty = y + dy;
            if (ty < 0 || ty >= img.h) continue;
            for (int x = 0; x < src.w; ++x) {
                const int tx = x + dx;
                if (tx < 0 || tx >= img.w) continue;
                const std::size_t s = (static_cast<std::size_t>(y) * src.w + x) *
                                      static_cast<std::size_t>(src.channels);
                // Colour key: GIF's transparent colour leaves what is underneath.
                if (src.channels == 4 && src.data[s + 3] == 0) continue;
                const std::size_t d = (static_cast<std::size_t>(ty) * img.w + tx) * 3;
                img.data[d] = src.data[s];
                img.data[d + 1] = src.data[s + 1];
                img.data[d + 2] = src.data[s + 2];
            }
        }
    }
};

// Repeats each pixel k times both ways: with k = 3, output columns 0 to 2 all read source column
// 0. Nothing is mixed, so a motif's alpha stays 0 or 255 and blit can still key it.
Image8 enlarge(const Image8& src, int k) {
    Image8 out{src.w * k, src.h * k, src.channels, {}};
    out.data.resize(static_cast<std::size_t>(out.w) * out.h * out.channels);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < src.channels; ++c)
                out.data[(static_cast<std::size_t>(y) * out.w + x) * out.channels + c] =
                    src.data[(static_cast<std::size_t>(y / k) * src.w + x / k) * src.channels + c];
    return out;
}

const Bytes& asset(const AssetSet& assets, const std::string& name) {
    auto it = assets.find(name);
    if (it == assets.end()) throw std::runtime_error("missing " + name);
    return it->second;
}

}  // namespace

void write_previews(const AssetSet& assets, const std::filesystem::path& path) {
    const Image8 board = decode_jpeg(asset(assets, "board.jpg"));
    const Image8 back = decode_jpeg(asset(assets, "card-back.jpg"));
    std::array<Image8, kMotifCount> motifs;
    for (int i = 0; i < kMotifCount; ++i)
        motifs[static_cast<std::size_t>(i)] =
            decode_gif(asset(assets, "motif-" + std::to_string(i) + ".gif"));

    Canvas table{crop(board, kVisibleWidth, kVisibleHeight)};
    // Twenty cards drifting about: a loose grid, jittered, some overlapping.
    // Face-up cards show only their motif (colour-keyed), centred on the card's place.
    struct Card {
        int x, y, face;  // face -1 = back
    };
    // The order in this list is the drawing order: a later card covers an earlier one.
    std::vector<Card> cards;
    // The fixed seed gives the same table on each run, as long as x is drawn before y for each
    // card.
    Rng rng(0xD21F7);
    const std::array<int, 20> faces{-1, 0, -1, -1, 3, -1, 4, -1, -1, 1,
                                    -1, 2, -1, -1, 4, -1, 0, -1, -1, 3};
    for (int i = 0; i < 20; ++i) {
        // Card 7, for example, is column 2 of row 1, so it starts from (500, 200) before the
        // jitter.
        const int col = i % 5, row = i / 5;
        const int x = 40 + col * 230 + static_cast<int>(rng.range(-60, 60));
        const int y = 20 + row * 180 + static_cast<int>(rng.range(-40, 50));
        cards.push_back({x, y, faces[static_cast<std::size_t>(i)]});
    }
    // A few deliberate overlaps.
    cards[1].x = cards[0].x + 95;
    // Each moved card comes after its partner in the list, so it lies on top.
    cards[1].y = cards[0].y + 60;
    cards[7].x = cards[6].x + 80;
    cards[7].y = cards[6].y + 30;
    cards[12].x = cards[11].x + 60;
    cards[12].y = cards[11].y + 90;
    cards[14].x = cards[13].x + 100;
    cards[14].y = cards[13].y + 40;
    for (const Card& c : cards) {
        if (c.face < 0) {
            table.blit(back, c.x, c.y);
        } else {
            const Image8& m = motifs[static_cast<std::size_t>(c.face)];
            table.blit(m, c.x + (kCardSize - m.w) / 2, c.y + (kCardSize - m.h) / 2);
        }
    }
    write_file(path, encode_png(table.img));

    Canvas clear = table;
    clear.blit(decode_jpeg(asset(assets, "banner.jpg")), 232, 272);
    std::filesystem::path clear_path = path;
    // A path of table.png gives table-clear.png in the same folder.
    clear_path.replace_filename(path.stem().string() + "-clear.png");
    write_file(clear_path, encode_png(clear.img));

    // Motifs three times larger, over the board's blue and over a card back.
    constexpr int k = 3, cell = kCardSize * k;
    Canvas sheet{{cell * kMotifCount, cell * 2, 3, {}}};
    // Two rows of cells, one column per motif. The loop below paints the upper row blue; the lower
    // row stays black until the card back is pasted over it, and the motifs come last.
    sheet.img.data.resize(static_cast<std::size_t>(sheet.img.w) * sheet.img.h * 3);
    const Image8 big_back = enlarge(back, k);
    for (int i = 0; i < kMotifCount; ++i) {
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const std::size_t d =
                    (static_cast<std::size_t>(y) * sheet.img.w + i * cell + x) * 3;
                sheet.img.data[d] = 63;
                sheet.img.data[d + 1] = 71;
                sheet.img.data[d + 2] = 204;
            }
        sheet.blit(big_back, i * cell, cell);
        const Image8 big = enlarge(motifs[static_cast<std::size_t>(i)], k);
        for (int row = 0; row < 2; ++row)
            sheet.blit(big, i * cell + (cell - big.w) / 2, row * cell + (cell - big.h) / 2);
    }
    std::filesystem::path sheet_path = path;
    sheet_path.replace_filename(path.stem().string() + "-motifs.png");
    write_file(sheet_path, encode_png(sheet.img));
}

}  // namespace artwork

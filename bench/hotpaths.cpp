// The game's hot paths one at a time: a tick, a click, and painting a frame of a drifting board,
// next to a plain copy of one full frame as the limit to compare the painting with.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/board_window.h"
#include "board/form_load.h"
#include "drawing/board_drawing.h"
#include "motion/timer_timer.h"
#include "platform/font_lookup.h"
#include "platform/painter_setup.h"
#include "platform/sdl_painter.h"
#include "rules/box_click.h"

namespace porukane {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

// Cheap and deterministic: a 32-bit xorshift, 24 bits a draw.
class XorShiftRandom final : public RandomSource {
  public:
    void seedFromClock() override { state_ = 2463534242u; }
    float draw() override {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
    }

  private:
    std::uint32_t state_ = 2463534242u;
};

class SilentSound final : public SoundService {
  public:
    void playSound(const char*, std::uint32_t) override {}
};

struct Game {
    XorShiftRandom random;
    SilentSound sound;
    Services services{random, sound};
    BoardWindow form{boardLayout()};
    Game() { Form_Load(form, services); }
};

void BM_Timer_Timer(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        Timer_Timer(game.form, game.services);
        benchmark::DoNotOptimize(game.form);
    }
}
BENCHMARK(BM_Timer_Timer);

void BM_box_Click(benchmark::State& state) {
    Game game;
    // Cards 0..3 share a motif: picks go 0, 4 (a miss), 0, 4, ... and the board never runs out.
    std::int16_t card = 0;
    for (auto _ : state) {
        box_Click(game.form, card);
        card = card == 0 ? 4 : 0;
        benchmark::DoNotOptimize(game.form);
    }
}
BENCHMARK(BM_box_Click);

// The drawing model and the painter, as the window's presenter joins them.
struct Painting {
    Game game;
    Surface screen{SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 32, kFormat)};
    BoardDrawing drawing{boardLayout()};
    std::unique_ptr<BoardPainter> painter;
    Painting() {
        TTF_Init();
        const FontChoice face = findTextFace(boardLayout().Label.fontFace);
        const Layout& layout = boardLayout();
        painter = std::make_unique<BoardPainter>(
            decodePictures(kFormat),
            openFontAtPoints(face.file, layout.Label.fontPoints, face.faceIndex),
            openFontAtPoints(face.file, layout.SCORE.fontPoints, face.faceIndex));
        paint(true);
    }
    const std::vector<SDL_Rect>& paint(bool full) {
        if (full) drawing.invalidate();
        return painter->paint(drawing.frame(game.form), screen.get());
    }
    ~Painting() {
        painter.reset();
        TTF_Quit();
    }
};

// One tick's worth of change, painted as the game paints it: only the regions that moved.
void BM_PaintDriftingFrame(benchmark::State& state) {
    Painting p;
    std::int64_t pixels = 0;
    std::int64_t rects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Timer_Timer(p.game.form, p.game.services);
        state.ResumeTiming();
        const auto& painted = p.paint(false);
        rects += std::int64_t(painted.size());
        for (const SDL_Rect& r : painted) pixels += std::int64_t(r.w) * r.h;
    }
    state.counters["px/frame"] = benchmark::Counter(double(pixels) / double(state.iterations()));
    state.counters["rects/frame"] = benchmark::Counter(double(rects) / double(state.iterations()));
}
BENCHMARK(BM_PaintDriftingFrame);

void BM_PaintFullFrame(benchmark::State& state) {
    Painting p;
    for (auto _ : state) {
        Timer_Timer(p.game.form, p.game.services);
        benchmark::DoNotOptimize(p.paint(true).data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kClientWidthPx) * kClientHeightPx *
                            4);
}
BENCHMARK(BM_PaintFullFrame);

// The window's first frame at a scale (1, 2 or 3): the set of pictures it is drawn from decoded,
// as the window's start decodes it beside the main thread, then the whole board painted. At 1 no
// set is decoded: the laid-out pictures are decoded with the fonts, at every scale.
void BM_StartFrameAtScale(benchmark::State& state) {
    const int scale = int(state.range(0));
    Painting p;
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx * scale,
                                                  kClientHeightPx * scale, 32, kFormat));
    p.drawing.placeOn(target->w, target->h);
    for (auto _ : state) {
        PreparedDenseSet dense = prepareDenseSet(scale, kFormat);
        p.painter->useSet(dense.density, std::move(dense.pictures));
        p.drawing.invalidate();
        benchmark::DoNotOptimize(
            p.painter->paint(p.drawing.frame(p.game.form), target.get()).data());
    }
}
BENCHMARK(BM_StartFrameAtScale)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The limit: copying one whole frame, 1233 x 772 x 4 bytes.
void BM_MemcpyFullFrame(benchmark::State& state) {
    const std::size_t size = std::size_t(kClientWidthPx) * kClientHeightPx * 4;
    std::vector<unsigned char> from(size, 0x5a), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}
BENCHMARK(BM_MemcpyFullFrame);

}  // namespace
}  // namespace porukane

BENCHMARK_MAIN();

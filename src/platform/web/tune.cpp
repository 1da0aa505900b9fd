// The page's tune: the desktop's music-box synthesiser, compiled on its own into tune.wasm, so the
// page plays the very samples of musicbox.wav without fetching them. sound.js calls these.
//
// tune_begin() arranges the carol and returns how many plucks it has; tune_add(first, count) rings
// some of them into the loop, so that the page can spread the work; tune_finish() scales the loop
// as musicbox.wav is scaled (-3 dBFS, 16-bit) and returns it as floats, one loop of
// tune_length() samples at tune_rate() Hz, mono, looping end to start without a seam.
#include <cstdint>
#include <span>
#include <vector>

#include "synth.hpp"

namespace {

struct Tune {
    musicbox::Score score;
    std::vector<double> loop;
    std::vector<float> samples;
};

Tune& tune() {
    static Tune t;
    return t;
}

// A 16-bit sample as the browser's own WAV decoder gives it.
constexpr float kPcmScale = 1.0f / 32768.0f;

}  // namespace

extern "C" {

__attribute__((export_name("tune_rate"))) int tune_rate() {
    return musicbox::kSampleRate;
}

__attribute__((export_name("tune_begin"))) int tune_begin() {
    Tune& t = tune();
    t.samples = {};
    t.score = musicbox::jingleBells();
    t.loop.assign(static_cast<std::size_t>(t.score.loopLength), 0.0);
    return static_cast<int>(t.score.plucks.size());
}

__attribute__((export_name("tune_add"))) void tune_add(int first, int count) {
    Tune& t = tune();
    const int plucks = static_cast<int>(t.score.plucks.size());
    if (t.loop.empty()) return;
    for (int i = first < 0 ? 0 : first; i < first + count && i < plucks; ++i)
        musicbox::addPluck(t.loop, t.score.plucks[static_cast<std::size_t>(i)]);
}

__attribute__((export_name("tune_finish"))) const float* tune_finish() {
    Tune& t = tune();
    const std::vector<std::int16_t> pcm = musicbox::toPcm16(t.loop, -3.0);
    t.loop = {};
    t.samples.resize(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        t.samples[i] = static_cast<float>(pcm[i]) * kPcmScale;
    return t.samples.data();
}

__attribute__((export_name("tune_length"))) int tune_length() {
    return static_cast<int>(tune().samples.size());
}

}  // extern "C"

// The page's tune: the desktop's music-box synthesiser, compiled on its own into tune.wasm, so the
// page plays the very samples of musicbox.wav without fetching them. tune-worker.js calls these.
//
// tune_opening() renders the loop's first seconds on their own, a small part of the work, so that
// the music can start while the rest renders; it returns them as floats, tune_opening_length()
// samples, the loop's own. tune_loop() renders the whole loop, scales it as musicbox.wav is scaled
// (-3 dBFS, 16-bit) and returns it as floats, tune_length() samples at tune_rate() Hz, mono,
// looping end to start without a seam. The floats take the place of the doubles they come from:
// no new memory, which is slow to write the first time.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "synth.hpp"

namespace {

// The opening's length: the rest of the loop is rendered, and handed to the page, well within it.
constexpr int kOpeningSamples = 4 * musicbox::kSampleRate;
// The whole loop's peak, which sets the gain, known ahead so that the opening is scaled as the
// loop will be. tune_loop_peak() gives the rendered loop's own, which the tune's test holds to it.
constexpr double kLoopPeak = 0x1.a56fbe431bbaep+1;
constexpr double kPeakDbfs = -3.0;

struct Tune {
    std::vector<double> opening;  // the doubles of the opening, then its floats
    std::vector<double> loop;     // the doubles of the loop, then its floats
    double loopPeak = 0.0;
};

Tune& tune() {
    static Tune t;
    return t;
}

// A 16-bit sample as the browser's own WAV decoder gives it.
constexpr float kPcmScale = 1.0f / 32768.0f;

// The doubles scaled and rounded as toPcm16 does it for musicbox.wav, sample by sample, each
// written as a float over them. Float i goes to bytes 4i..4i+3, which belong to double i/2: read
// already.
const float* toFloatsInPlace(std::vector<double>& samples, double gain) {
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float sample =
            static_cast<float>(musicbox::pcm16Sample(samples[i], gain)) * kPcmScale;
        std::memcpy(bytes + i * sizeof(float), &sample, sizeof(float));
    }
    return reinterpret_cast<const float*>(bytes);
}

}  // namespace

extern "C" {

__attribute__((export_name("tune_rate"))) int tune_rate() {
    return musicbox::kSampleRate;
}

__attribute__((export_name("tune_opening"))) const float* tune_opening() {
    Tune& t = tune();
    const musicbox::Score score = musicbox::jingleBells();
    t.opening =
        musicbox::renderPart(score, 0, std::min<std::int64_t>(kOpeningSamples, score.loopLength));
    return toFloatsInPlace(t.opening, musicbox::pcm16Gain(kLoopPeak, kPeakDbfs));
}

__attribute__((export_name("tune_opening_length"))) int tune_opening_length() {
    return static_cast<int>(tune().opening.size());
}

__attribute__((export_name("tune_loop"))) const float* tune_loop() {
    Tune& t = tune();
    t.loop = musicbox::render(musicbox::jingleBells());
    t.loopPeak = musicbox::peakOf(t.loop);
    return toFloatsInPlace(t.loop, musicbox::pcm16Gain(t.loopPeak, kPeakDbfs));
}

__attribute__((export_name("tune_length"))) int tune_length() {
    return static_cast<int>(tune().loop.size());
}

// The finished loop's peak, and the one the opening was scaled for.
__attribute__((export_name("tune_loop_peak"))) double tune_loop_peak() {
    return tune().loopPeak;
}

__attribute__((export_name("tune_opening_peak"))) double tune_opening_peak() {
    return kLoopPeak;
}

}  // extern "C"

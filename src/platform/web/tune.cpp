// The page's tune: the desktop's music-box synthesiser, compiled on its own into tune.wasm, so the
// page plays the very samples of musicbox.wav without fetching them. tune-worker.js calls these.
//
// tune_opening() renders the loop's first seconds on their own, a small part of the work, so that
// the music can start while the rest renders; it returns them as floats, tune_opening_length()
// samples, the loop's own. tune_loop() renders the rest of the loop and returns the whole loop,
// the opening's floats first, scaled as musicbox.wav is scaled (-3 dBFS, 16-bit), tune_length()
// samples at tune_rate() Hz, mono, looping end to start without a seam. The floats take the place
// of the doubles they come from: little new memory, which is slow to write the first time.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "music/synth.h"

namespace {

// The opening's length: the rest of the loop is rendered, and handed to the page, well within it.
constexpr int kOpeningSamples = 4 * musicbox::kSampleRate;
// The whole loop's peak, which sets the gain, known ahead so that the opening is scaled as the
// loop will be. tune_loop_peak() gives the rendered loop's own.
constexpr double kLoopPeak = 0x1.a56fbe431bbaep+1;
constexpr double kPeakDbfs = -3.0;

struct Tune {
    musicbox::Score score;        // the carol, arranged once
    std::vector<double> opening;  // the doubles of the opening, then its floats
    double openingPeak = 0.0;     // the peak of the opening's doubles
    std::vector<double> loop;     // the room for the opening's floats and the rest's doubles, then
                                  // the whole loop's floats
    double loopPeak = 0.0;
};

Tune& tune() {
    static Tune t;
    return t;
}

// A 16-bit sample as the browser's own WAV decoder gives it.
constexpr float kPcmScale = 1.0f / 32768.0f;

// A double scaled and rounded as toPcm16 does it for musicbox.wav, as a float.
float floatSample(double sample, double gain) {
    return static_cast<float>(musicbox::pcm16Sample(sample, gain)) * kPcmScale;
}

// The doubles as floats, each written over them. Float i goes to bytes 4i..4i+3, which belong to
// double i/2: read already.
const float* toFloatsInPlace(std::vector<double>& samples, double gain) {
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float sample = floatSample(samples[i], gain);
        std::memcpy(bytes + i * sizeof(float), &sample, sizeof(float));
    }
    return reinterpret_cast<const float*>(bytes);
}

const double kGain = musicbox::pcm16Gain(kLoopPeak, kPeakDbfs);

}  // namespace

extern "C" {

__attribute__((export_name("tune_rate"))) int tune_rate() {
    return musicbox::kSampleRate;
}

__attribute__((export_name("tune_opening"))) const float* tune_opening() {
    Tune& t = tune();
    t.score = musicbox::jingleBells();
    t.opening = musicbox::renderPart(t.score, 0,
                                     std::min<std::int64_t>(kOpeningSamples, t.score.loopLength));
    t.openingPeak = musicbox::peakOf(t.opening);
    return toFloatsInPlace(t.opening, kGain);
}

__attribute__((export_name("tune_opening_length"))) int tune_opening_length() {
    return static_cast<int>(tune().opening.size());
}

// The loop's floats in one block: the opening's as they are, then the rest's. The rest's doubles
// are rendered behind room for the opening's floats, so that the float of each of them goes at or
// before the bytes it comes from, as in toFloatsInPlace.
__attribute__((export_name("tune_loop"))) const float* tune_loop() {
    Tune& t = tune();
    if (t.opening.empty()) tune_opening();
    const musicbox::Score& score = t.score;
    const std::size_t opening = t.opening.size();
    const std::size_t head = (opening + 1) / 2;  // doubles that hold the opening's floats
    const std::int64_t from = static_cast<std::int64_t>(opening);
    const std::size_t rest = static_cast<std::size_t>(score.loopLength - from);
    t.loop.assign(head + rest, 0.0);
    const std::span<double> restPart(t.loop.data() + head, rest);
    musicbox::renderPartInto(restPart, score, from);
    t.loopPeak = std::max(t.openingPeak, musicbox::peakOf(restPart));

    auto* bytes = reinterpret_cast<unsigned char*>(t.loop.data());
    std::memcpy(bytes, t.opening.data(), opening * sizeof(float));
    for (std::size_t j = 0; j < rest; ++j) {
        const float sample = floatSample(restPart[j], kGain);
        std::memcpy(bytes + (opening + j) * sizeof(float), &sample, sizeof(float));
    }
    return reinterpret_cast<const float*>(bytes);
}

__attribute__((export_name("tune_length"))) int tune_length() {
    return tune().loop.empty() ? 0 : static_cast<int>(tune().score.loopLength);
}

// The finished loop's peak: the tune's test names it when the samples are not the desktop's (the
// opening and the loop are scaled for kLoopPeak).
__attribute__((export_name("tune_loop_peak"))) double tune_loop_peak() {
    return tune().loopPeak;
}

}  // extern "C"

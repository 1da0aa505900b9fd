/*
 * Renders the tune, filters it down to half the rate, scales it to 16 bits and packs it as a
 * mu-law WAV. The filter treats its input as a circle, so it needs the whole loop at once. Scaling
 * follows filtering because the filter can change the peak.
 */
#include "web_tune.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "riff.hpp"

namespace musicbox {
using riff::put16;
using riff::put32;
using riff::putTag;

namespace {

// A windowed-sinc low-pass, cut off at 10 kHz of the 44.1 kHz tune: below the halved rate's
// Nyquist frequency (11.025 kHz), so the higher overtones do not fold back.
constexpr int kTaps = 63;
constexpr double kCutoffHz = 10000.0;

std::vector<double> lowPassTaps() {
    std::vector<double> h(kTaps);
    const double fc = kCutoffHz / kSampleRate;
    const double mid = (kTaps - 1) / 2.0;
    double sum = 0.0;
    for (int k = 0; k < kTaps; ++k) {
        const double t = k - mid;
        // At the centre tap, k = 31, the quotient would be 0/0, so its limit 2 * fc is used.
        const double sinc =
            t == 0.0 ? 2.0 * fc
                     : std::sin(2.0 * std::numbers::pi * fc * t) / (std::numbers::pi * t);
        const double blackman = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * k / (kTaps - 1)) +
                                0.08 * std::cos(4.0 * std::numbers::pi * k / (kTaps - 1));
        h[k] = sinc * blackman;
        sum += h[k];
    }
    // Taps that sum to one leave a constant level unchanged by the filter.
    for (double& v : h) v /= sum;
    return h;
}

}  // namespace

std::vector<double> halveRate(std::span<const double> loop) {
    const auto n = static_cast<std::int64_t>(loop.size());
    std::vector<double> out(static_cast<std::size_t>(n / 2), 0.0);
    if (n == 0) return out;
    const std::vector<double> h = lowPassTaps();
    const std::int64_t mid = (kTaps - 1) / 2;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double acc = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            // Centring the taps on sample 2 * i avoids a delay. C++'s remainder keeps the sign: i
            // = 0, k = 0 gives -31 in a long loop, hence the added n.
            std::int64_t at = (static_cast<std::int64_t>(2 * i) + k - mid) % n;
            if (at < 0) at += n;
            acc += h[k] * loop[static_cast<std::size_t>(at)];
        }
        out[i] = acc;
    }
    return out;
}

std::uint8_t toMuLaw(std::int16_t sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int s = sample;
    const int sign = s < 0 ? 0x80 : 0;
    if (s < 0) s = -s;
    // Clipping first keeps the biased sum within 32767, and the bias guarantees a set bit at 0x80
    // or above for the search below. For 1000, the sum 1132 gives exponent 3, mantissa 1 and code
    // 0xCE.
    s = std::min(s, kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0f;
    return static_cast<std::uint8_t>(~(sign | exponent << 4 | mantissa));
}

std::int16_t fromMuLaw(std::uint8_t code) {
    const int c = ~code & 0xff;
    const int exponent = (c >> 4) & 0x07;
    // Code 0xCE inverts to 0x31: (8 + 132) << 3 is 1120, which less the bias gives 988 for an
    // original 1000.
    const int magnitude = (((c & 0x0f) << 3) + 0x84) << exponent;
    return static_cast<std::int16_t>((c & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

std::vector<std::uint8_t> encodeMuLawWav(std::span<const std::int16_t> samples, int sampleRate) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t pad = dataBytes & 1U;
    std::vector<std::uint8_t> out;
    out.reserve(58 + dataBytes + pad);
    putTag(out, "RIFF");
    // Counts everything after this field: 4 for WAVE, 26 for fmt, 12 for fact, 8 for the data
    // header, then the samples and pad.
    put32(out, 50 + dataBytes + pad);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 18);
    put16(out, 7);  // mu-law
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate);  // a byte a sample
    put16(out, 1);
    put16(out, 8);
    put16(out, 0);  // no extra format bytes
    putTag(out, "fact");
    put32(out, 4);
    put32(out, dataBytes);  // samples
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples) out.push_back(toMuLaw(s));
    // RIFF chunks are word-aligned; the pad byte counts in the RIFF size but not in the data size.
    if (pad) out.push_back(0);
    return out;
}

std::vector<std::uint8_t> renderWebTuneWav() {
    const std::vector<double> mix = render(jingleBells());
    return encodeMuLawWav(toPcm16(halveRate(mix), -3.0), kWebSampleRate);
}

}  // namespace musicbox

#include "music/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "music/riff.h"

namespace musicbox {
using riff::put16;
using riff::put32;
using riff::putTag;

namespace {

// Starting level of each overtone against the fundamental (same order as
// kPartialRatios). The overtones carry the "ting" of the attack.
constexpr std::array<double, 4> kPartialLevels = {1.0, 0.42, 0.22, 0.10};
// Overtone k decays faster by ratio^kOvertoneDecayExponent.
constexpr double kOvertoneDecayExponent = 1.4;
// Highest frequency any partial may have, as a fraction of the sample rate.
constexpr double kMaxPartialFraction = 0.45;
// Each tine is tuned a hair off; its fundamental is rendered as a main and a
// weaker detuned component, which gives a slow shimmer.
constexpr double kShimmerMix = 0.18;
// Time constant of the felt/steel damper once it touches a ringing tine.
constexpr double kDamperSeconds = 0.018;
// Short fade-in so the sharp pluck does not start with a step.
constexpr int kAttackSamples = 12;
// Pin-on-tine tick: highpassed noise, very short.
constexpr double kTickLevel = 0.05;
constexpr double kTickSeconds = 0.0015;
constexpr int kTickSamples = 700;
// Render each pluck until it has fallen this far below its start level.
constexpr double kSilenceRatio = 1e-5;

// Small deterministic generator for the pluck noise (no <random>
// distributions: their output is not the same across standard libraries).
struct XorShift32 {
    std::uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;  // [-1, 1)
    }
};

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x == 0 ? 1U : x;
}

// How far (in cents) this tine's shimmer component sits from the main one.
double shimmerCents(int midiNote) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(midiNote) * 2654435761U);
    return 1.2 + 1.6 * static_cast<double>(h % 1000U) / 1000.0;  // 1.2 .. 2.8 cents
}

struct Oscillator {
    // Damped rotating phasor: z <- z * w each sample; output is Im(z).
    double re, im;
    double wRe, wIm;
};

Oscillator makeOscillator(double hz, double level, double decaySeconds) {
    const double omega = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double r = std::exp(-1.0 / (decaySeconds * kSampleRate));
    return {level, 0.0, r * std::cos(omega), r * std::sin(omega)};
}

}  // namespace

double midiToHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

double fundamentalDecaySeconds(double hz) {
    return std::clamp(1.6 * std::sqrt(880.0 / hz), 0.6, 3.0);
}

void addPluck(std::vector<double>& loop, const Pluck& pluck) {
    addPluckToPart(loop, 0, static_cast<std::int64_t>(loop.size()), pluck);
}

void addPluckToPart(std::span<double> part, std::int64_t from, std::int64_t loopLength,
                    const Pluck& pluck) {
    if (loopLength <= 0 || pluck.velocity <= 0.0) return;

    const double hz = midiToHz(pluck.midiNote);
    const double tau1 = fundamentalDecaySeconds(hz);

    std::vector<Oscillator> oscillators;
    double longestSeconds = 0.0;
    for (std::size_t k = 0; k < std::size(kPartialRatios); ++k) {
        const double ratio = kPartialRatios[k];
        const double partialHz = hz * ratio;
        if (partialHz >= kMaxPartialFraction * kSampleRate) continue;
        const double tau = tau1 / std::pow(ratio, kOvertoneDecayExponent);
        const double level = pluck.velocity * kPartialLevels[k];
        if (k == 0) {
            const double detune = std::pow(2.0, shimmerCents(pluck.midiNote) / 1200.0);
            oscillators.push_back(makeOscillator(partialHz, level * (1.0 - kShimmerMix), tau));
            oscillators.push_back(makeOscillator(partialHz * detune, level * kShimmerMix, tau));
        } else {
            oscillators.push_back(makeOscillator(partialHz, level, tau));
        }
        longestSeconds = std::max(longestSeconds, tau * std::log(1.0 / kSilenceRatio));
    }
    if (oscillators.empty()) return;

    auto length = static_cast<std::int64_t>(std::ceil(longestSeconds * kSampleRate));
    const std::int64_t dampOffset = pluck.dampAt >= 0 ? pluck.dampAt - pluck.onset : -1;
    if (dampOffset >= 0) {
        const auto dampedTail = static_cast<std::int64_t>(
            std::ceil(kDamperSeconds * std::log(1.0 / kSilenceRatio) * kSampleRate));
        length = std::min(length, dampOffset + dampedTail);
    }
    // A tine cannot overlap its own next time round the loop.
    length = std::min(length, loopLength);

    const double damperStep = std::exp(-1.0 / (kDamperSeconds * kSampleRate));
    const double tickStep = std::exp(-1.0 / (kTickSeconds * kSampleRate));
    XorShift32 noise{mix(static_cast<std::uint32_t>(pluck.onset) * 31U +
                         static_cast<std::uint32_t>(pluck.midiNote))};
    double previousNoise = 0.0;
    double tickGain = kTickLevel * pluck.velocity;
    double damper = 1.0;

    const std::int64_t start = ((pluck.onset % loopLength) + loopLength) % loopLength;
    // How far to ring: to the last sample that lands in the part, before the wrap or after it.
    const auto size = static_cast<std::int64_t>(part.size());
    const std::int64_t to = std::min(from + size, loopLength);
    std::int64_t steps = 0;
    if (std::max(start, from) < std::min(start + length, to))
        steps = std::min(start + length, to) - start;
    if (start + length > loopLength && from < std::min(start + length - loopLength, to))
        steps = loopLength - start + std::min(start + length - loopLength, to);

    std::int64_t index = start;
    for (std::int64_t n = 0; n < steps; ++n) {
        double sample = 0.0;
        for (Oscillator& osc : oscillators) {
            sample += osc.im;
            const double re = osc.re * osc.wRe - osc.im * osc.wIm;
            osc.im = osc.re * osc.wIm + osc.im * osc.wRe;
            osc.re = re;
        }
        if (n < kTickSamples) {
            const double white = noise.next();
            sample += tickGain * 0.5 * (white - previousNoise);
            previousNoise = white;
            tickGain *= tickStep;
        }
        if (n < kAttackSamples) {
            sample *=
                0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / kAttackSamples);
        }
        if (dampOffset >= 0 && n >= dampOffset) {
            sample *= damper;
            damper *= damperStep;
        }
        if (const std::int64_t at = index - from; at >= 0 && at < size)
            part[static_cast<std::size_t>(at)] += sample;
        if (++index == loopLength) index = 0;
    }
}

std::vector<double> render(const Score& score) {
    return renderPart(score, 0, score.loopLength);
}

std::vector<double> renderPart(const Score& score, std::int64_t from, std::int64_t size) {
    std::vector<double> part(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), 0.0);
    renderPartInto(part, score, from);
    return part;
}

void renderPartInto(std::span<double> part, const Score& score, std::int64_t from) {
    for (const Pluck& pluck : score.plucks) addPluckToPart(part, from, score.loopLength, pluck);
}

double peakOf(std::span<const double> samples) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

double pcm16Gain(double peak, double peakDbfs) {
    return peak == 0.0 ? 0.0 : std::pow(10.0, peakDbfs / 20.0) * 32767.0 / peak;
}

std::int16_t pcm16Sample(double sample, double gain) {
    return static_cast<std::int16_t>(std::clamp(std::round(sample * gain), -32768.0, 32767.0));
}

std::vector<std::int16_t> toPcm16(std::span<const double> samples, double peakDbfs) {
    const double gain = pcm16Gain(peakOf(samples), peakDbfs);
    std::vector<std::int16_t> pcm(samples.size(), 0);
    if (gain == 0.0) return pcm;
    for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = pcm16Sample(samples[i], gain);
    return pcm;
}

std::vector<std::uint8_t> encodeWav(std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    constexpr std::uint32_t kBlockAlign = kChannels * kBits / 8;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, kChannels);
    put32(out, rate);
    put32(out, rate * kBlockAlign);
    put16(out, kBlockAlign);
    put16(out, kBits);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> renderTuneWav() {
    const std::vector<double> mix = render(jingleBells());
    return encodeWav(toPcm16(mix, -3.0), kSampleRate);
}

}  // namespace musicbox

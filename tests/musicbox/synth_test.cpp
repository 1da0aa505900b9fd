// Tests of one tine's sound, the sample conversion and the WAV writer.
#include "music/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "wav_reader.hpp"

namespace {

using musicbox::kPartialRatios;
using musicbox::kSampleRate;

// Amplitude of the sinusoid at `hz` within [start, start + length), found
// with a Hann-windowed single-bin DFT (Goertzel).
double amplitudeAt(const std::vector<double>& x, double hz, std::size_t start, std::size_t length) {
    // Phase step of the probed tone per sample, in radians; coeff then drives a recurrence that
    // needs one multiplication by it per sample instead of a sine and a cosine.
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                                 static_cast<double>(length));
        // x is indexed unchecked, so callers must render at least start + length samples.
        const double s0 = x[start + n] * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        windowSum += hann;
    }
    // Squared magnitude of the bin, from the last two states alone. For a near-silent bin rounding
    // can push it just below zero, hence the clamp before the square root.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A sinusoid of amplitude A gives a bin magnitude of A/2 times the window's sum, so this
    // scaling returns A whatever the length: for 4096 samples the sum is 2048, a unit sine gives
    // about 1024, and 2 * 1024 / 2048 = 1.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

std::size_t seconds(double s) {
    return static_cast<std::size_t>(s * kSampleRate);
}

// The buffer's length is also the loop length for addPluck: a ring that outlasts it may fold back
// onto the start, so the length matters beyond the part being measured.
std::vector<double> renderAlone(const musicbox::Pluck& pluck, double bufferSeconds) {
    std::vector<double> buffer(seconds(bufferSeconds), 0.0);
    musicbox::addPluck(buffer, pluck);
    return buffer;
}

constexpr std::size_t kWindow = 4096;  // ~93 ms

struct TuningCase {
    int midi;
    double hz;
};

class Tuning : public ::testing::TestWithParam<TuningCase> {};

TEST_P(Tuning, EqualTemperamentFromA440) {
    EXPECT_NEAR(musicbox::midiToHz(GetParam().midi), GetParam().hz, 0.01);
}

// 81 and 57 lie an octave either side of the reference 69; the rest check steps within an octave,
// such as 60, nine semitones down: 440 * 2^(-9/12) = 261.6256.
INSTANTIATE_TEST_SUITE_P(Notes, Tuning,
                         ::testing::Values(TuningCase{69, 440.0}, TuningCase{81, 880.0},
                                           TuningCase{57, 220.0}, TuningCase{60, 261.6256},
                                           TuningCase{79, 783.9909}, TuningCase{86, 1174.6591}));

// Low bass tine, mid-comb and top of the tune.
class Tine : public ::testing::TestWithParam<int> {
  protected:
    double hz() const { return musicbox::midiToHz(GetParam()); }
    // Full-velocity pluck at sample 0; a dampAt of -1 leaves the tine undamped.
    std::vector<double> pluck(double bufferSeconds) const {
        return renderAlone({0, GetParam(), 1.0, -1}, bufferSeconds);
    }
    // About 40 periods, so partials 10% apart are well resolved at any pitch.
    std::size_t window() const { return static_cast<std::size_t>(40.0 * kSampleRate / hz()); }
};

TEST_P(Tine, OvertonesSitAtSteelBarRatiosNotHarmonics) {
    const std::vector<double> x = pluck(0.5);
    const std::size_t start = seconds(0.01);  // past the pluck tick
    const double fundamental = amplitudeAt(x, hz(), start, window());
    for (double ratio : kPartialRatios) {
        const double onPartial = amplitudeAt(x, hz() * ratio, start, window());
        // Ten percent off the fundamental is 4 bins away in a 40-period window, outside the Hann
        // main lobe of 2 bins each side, so leakage from the partial itself hardly counts here.
        const double offPartial = amplitudeAt(x, hz() * ratio * 1.1, start, window());
        EXPECT_GT(onPartial, 0.02 * fundamental) << "ratio " << ratio;
        EXPECT_GT(onPartial, 30.0 * offPartial) << "ratio " << ratio;
    }
    // A tine is not a string: whole-number harmonics are essentially absent.
    for (int harmonic : {2, 3, 4}) {
        EXPECT_LT(amplitudeAt(x, hz() * harmonic, start, window()), 0.01 * fundamental)
            << "harmonic " << harmonic;
    }
}

TEST_P(Tine, HigherOvertonesDieFaster) {
    const std::vector<double> x = pluck(0.6);
    std::vector<double> survival;  // share of each partial left after 140 ms
    for (double ratio : kPartialRatios) {
        const double early = amplitudeAt(x, hz() * ratio, seconds(0.01), window());
        const double late = amplitudeAt(x, hz() * ratio, seconds(0.15), window());
        // Dividing by the partial's own early level cancels how loudly it was struck, so weak and
        // strong partials compare directly.
        survival.push_back(late / early);
    }
    EXPECT_LT(survival[0], 1.0);
    for (std::size_t k = 1; k < survival.size(); ++k) {
        // Each partial is held against the one before it, which relies on kPartialRatios being in
        // ascending order.
        EXPECT_LT(survival[k], 0.9 * survival[k - 1]) << "ratio " << kPartialRatios[k];
    }
}

TEST_P(Tine, FundamentalDecaysExponentiallyAtItsTimeConstant) {
    const double tau = musicbox::fundamentalDecaySeconds(hz());
    const double span = 3.0 * tau;
    // The extra second leaves room for the last window, which starts just before span and lasts
    // about 0.2 s for the lowest note.
    const std::vector<double> x = pluck(span + 1.0);
    // Undo the expected decay; what is left is only the slow shimmer of the
    // detuned pair, which stays within a fixed band. A time constant 25% off
    // walks out of the band within three time constants.
    const double t0 = 0.2;
    const double reference = amplitudeAt(x, hz(), seconds(t0), window());
    for (double t = t0; t < span; t += 0.05) {
        // With the right time constant this product stays level. Over three full time constants,
        // one 25% too short would shrink it to exp(-1) = 0.37, and one 25% too long would grow it
        // to exp(0.6) = 1.82, both outside the 0.6 to 1.6 band.
        const double undone = amplitudeAt(x, hz(), seconds(t), window()) * std::exp((t - t0) / tau);
        EXPECT_GT(undone, 0.6 * reference) << "t = " << t;
        EXPECT_LT(undone, 1.6 * reference) << "t = " << t;
    }
}

TEST_P(Tine, DamperSilencesARingingTine) {
    const double dampAt = 0.5;
    const std::vector<double> damped =
        renderAlone({0, GetParam(), 1.0, static_cast<std::int64_t>(seconds(dampAt))}, 1.0);
    const std::vector<double> free = pluck(1.0);
    // The next line subtracts unsigned values, so a window longer than the time before the damper
    // would wrap to a huge start index.
    ASSERT_LT(window(), seconds(dampAt));
    // This window ends exactly where the damper lands; the later ones start 150 ms after it,
    // giving the damping time to finish.
    const double before = amplitudeAt(damped, hz(), seconds(dampAt) - window(), window());
    const double after = amplitudeAt(damped, hz(), seconds(dampAt + 0.15), window());
    const double freeAfter = amplitudeAt(free, hz(), seconds(dampAt + 0.15), window());
    EXPECT_LT(after, 1e-3 * before);
    EXPECT_GT(freeAfter, 0.5 * before);  // without the damper it still rings
}

// 55 (196 Hz) sets the longest window, 40 periods or about 204 ms; a lower note needs the buffer
// lengths and the damper time above checked again.
INSTANTIATE_TEST_SUITE_P(Comb, Tine, ::testing::Values(55, 67, 79, 86));

TEST(Pluck, TailPastTheLoopEndWrapsOntoTheStart) {
    const std::size_t loopLength = seconds(2.0);
    const musicbox::Pluck pluck{static_cast<std::int64_t>(loopLength - seconds(0.5)), 79, 0.8,
                                static_cast<std::int64_t>(loopLength + seconds(0.5))};
    std::vector<double> loop(loopLength, 0.0);
    musicbox::addPluck(loop, pluck);
    // The same pluck, 1.5 s to 2.5 s, in a 6 s buffer where nothing needs to wrap. Adding its
    // three 2 s stretches together must give the looped version sample by sample.
    std::vector<double> unrolled(3 * loopLength, 0.0);
    musicbox::addPluck(unrolled, pluck);

    double wrapped = 0.0;
    for (std::size_t i = 0; i < loopLength; ++i) {
        ASSERT_DOUBLE_EQ(loop[i],
                         unrolled[i] + unrolled[i + loopLength] + unrolled[i + 2 * loopLength])
            << i;
        wrapped = std::max(wrapped, std::abs(unrolled[i + loopLength]));
    }
    EXPECT_GT(wrapped, 0.1);  // the case really does wrap
}

TEST(Pluck, OvertonesAboveTheLimitAreLeftOutRatherThanAliased) {
    const int midi = 112;  // ~5.3 kHz: its upper overtones would pass Nyquist
    const double hz = musicbox::midiToHz(midi);
    const std::vector<double> x = renderAlone({0, midi, 1.0, -1}, 0.3);
    const std::size_t start = seconds(0.03);
    const double fundamental = amplitudeAt(x, hz, start, kWindow);
    int dropped = 0;
    for (double ratio : kPartialRatios) {
        const double partialHz = hz * ratio;
        if (partialHz < 0.45 * kSampleRate) {
            EXPECT_GT(amplitudeAt(x, partialHz, start, kWindow), 1e-3 * fundamental)
                << "ratio " << ratio;
            continue;
        }
        ++dropped;
        // Distance to the nearest multiple of the sample rate is where an aliased partial would be
        // heard: at 44100 Hz, one at 30000 would fold to 14100. A partial between the limit and
        // half the rate folds to itself, so its own frequency is checked for silence.
        const double folded =
            std::abs(partialHz - kSampleRate * std::round(partialHz / kSampleRate));
        EXPECT_LT(amplitudeAt(x, folded, start, kWindow), 1e-4 * fundamental) << "ratio " << ratio;
    }
    // Without this the test could pass with every partial below the limit and no omission ever
    // checked.
    EXPECT_GE(dropped, 1);
}

struct PcmCase {
    const char* name;
    std::vector<double> samples;
    double peakDbfs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; it has to stay in
// the same namespace as the struct.
void PrintTo(const PcmCase& c, std::ostream* os) {
    *os << c.name;
}

class Pcm : public ::testing::TestWithParam<PcmCase> {};

TEST_P(Pcm, PeakLandsOnTargetWithShapeKept) {
    const PcmCase& c = GetParam();
    const std::vector<std::int16_t> pcm = musicbox::toPcm16(c.samples, c.peakDbfs);
    ASSERT_EQ(pcm.size(), c.samples.size());
    double peakIn = 0.0;
    int peakOut = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        peakIn = std::max(peakIn, std::abs(c.samples[i]));
        peakOut = std::max(peakOut, std::abs(static_cast<int>(pcm[i])));
    }
    // Full scale is 32767, so -3 dBFS gives 0.7079 * 32767, about 23197.
    const double target = std::pow(10.0, c.peakDbfs / 20.0) * 32767.0;
    EXPECT_NEAR(peakOut, target, 1.0);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Rounding to a whole step may cost half a step; the 1e-9 absorbs floating-point error. In
        // PositivePeak, -0.25 / 0.5 * 23197.26 = -11598.63, so -11599 passes.
        EXPECT_NEAR(pcm[i], c.samples[i] / peakIn * target, 0.5 + 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Pcm,
                         ::testing::Values(PcmCase{"PositivePeak", {0.5, -0.25, 0.0, 0.125}, -3.0},
                                           PcmCase{"NegativePeak", {0.1, -2.0, 1.0, 1e-6}, -3.0},
                                           PcmCase{"TinySignal", {1e-6, -3e-7, 5e-7}, -3.0},
                                           PcmCase{
                                               "FullScaleDoesNotWrap", {-1.0, 1.0, 0.999}, 0.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Silence has a peak of zero, so scaling by target over peak has nothing to divide by; it also
// cannot join the cases above, whose check divides by peakIn.
TEST(Pcm, SilenceStaysSilent) {
    const std::vector<double> silence(100, 0.0);
    for (std::int16_t s : musicbox::toPcm16(silence, -3.0)) EXPECT_EQ(s, 0);
}

struct WavCase {
    const char* name;
    std::vector<std::int16_t> samples;
    int sampleRate;
};

void PrintTo(const WavCase& c, std::ostream* os) {
    *os << c.name;
}

class WavWriter : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavWriter, ReadsBackAsMonoPcm) {
    const WavCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = musicbox::encodeWav(c.samples, c.sampleRate);
    const auto wav = musicbox::test::parseWav(bytes);
    // An assertion rather than an expectation, because every line below dereferences the optional.
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_EQ(wav->sampleRate, static_cast<std::uint32_t>(c.sampleRate));
    EXPECT_EQ(wav->byteRate, static_cast<std::uint32_t>(c.sampleRate) * 2U);
    EXPECT_EQ(wav->blockAlign, 2);
    // The RIFF size field leaves out the 8 bytes of the chunk's tag and of the field itself.
    EXPECT_EQ(wav->riffSize + 8U, bytes.size());
    EXPECT_EQ(wav->dataSize, c.samples.size() * 2U);
    // The sample data must run to the very end of the file, with nothing after it.
    EXPECT_EQ(wav->dataOffset + wav->dataSize, bytes.size());
    EXPECT_EQ(wav->samples, c.samples);
}

std::vector<std::int16_t> ramp() {
    std::vector<std::int16_t> r;
    // The counter is an int because its last step, to 32817, passes the 16-bit range. The odd
    // stride of 65 also varies the low byte from sample to sample, which a stride of 256 would
    // not.
    for (int v = -32768; v <= 32767; v += 65) r.push_back(static_cast<std::int16_t>(v));
    return r;
}

// Empty must still parse as a valid file, 256 and -256 expose swapped bytes, and the 22050 case
// exposes a fixed rate in the header.
INSTANTIATE_TEST_SUITE_P(
    Files, WavWriter,
    ::testing::Values(WavCase{"Empty", {}, 44100}, WavCase{"OneSample", {-1}, 44100},
                      WavCase{"Extremes", {32767, -32768, 0, 1, -1, 256, -256}, 44100},
                      WavCase{"RampAtAnotherRate", ramp(), 22050}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

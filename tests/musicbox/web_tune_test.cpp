// The web page's tune: the same carol at half the rate in mu-law.
#include "web_tune.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "wav_reader.hpp"

namespace {

namespace fs = std::filesystem;

struct MuLawCase {
    std::int16_t sample;
    std::uint8_t code;
};

// G.711's own table: silence, the ends of the range, and one value in each of a few segments.
TEST(MuLaw, EncodesAsG711Does) {
    // The top bit is set for positive samples, so 100 and -100 differ only there: 0xf2 and 0x72.
    // For 100, adding the bias 132 gives 232, in the lowest segment with step 13; 0x0d inverted is
    // 0xf2. Both 32124 and 32767 give 0x80 because louder input is clipped.
    const MuLawCase cases[] = {{0, 0xff},      {32767, 0x80}, {-32768, 0x00}, {100, 0xf2},
                               {-100, 0x72},   {1000, 0xce},  {-1000, 0x4e},  {10000, 0x9c},
                               {-10000, 0x1c}, {32124, 0x80}, {8031, 0xa0}};
    for (const MuLawCase& c : cases) {
        EXPECT_EQ(musicbox::toMuLaw(c.sample), c.code) << c.sample;
    }
}

TEST(MuLaw, RoundTripKeepsEachSampleWithinItsSegmentsStep) {
    // A stride of 7 shifts against the steps of 8 and more, so samples fall at varied places
    // within them.
    for (int s = -32768; s <= 32767; s += 7) {
        const int back = musicbox::fromMuLaw(musicbox::toMuLaw(static_cast<std::int16_t>(s)));
        // The step doubles with each segment: 8 near silence, 1024 at the top; clipped at 32124.
        const int expected = std::clamp(s, -32124, 32124);
        // For 100, log2(232) is 7.86, less 4 and truncated gives 3, a step of 8; for 32124 it
        // gives 10, a step of 1024.
        const int step =
            std::max(8, 1 << static_cast<int>(std::log2(std::abs(expected) + 132) - 4));
        EXPECT_LE(std::abs(back - expected), step) << s;
        // Of the values visited near zero, -8 must come back negative but -1 must not, since it
        // falls into the silent step.
        EXPECT_EQ(back < 0, expected < -4) << s;
    }
}

std::vector<double> sine(double hz, std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] =
            std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / musicbox::kSampleRate);
    return v;
}

// Averages over the length, so signals of different rates compare directly. The input must not be
// empty.
double rms(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

struct RateCase {
    double hz;
    double minGain;
    double maxGain;
};

// A whole number of periods in the loop, so the loop itself has no seam.
TEST(HalveRate, KeepsTheTuneAndDropsWhatWouldFoldBack) {
    // Half the rate can carry up to 11025 Hz. Without a filter, 13230 Hz would fold to 8820 and
    // 17640 to 4410 at full strength, so both must vanish. 8820 Hz lies nearer the edge and may
    // lose up to a tenth.
    const RateCase cases[] = {{441.0, 0.99, 1.01},
                              {2205.0, 0.99, 1.01},
                              {8820.0, 0.9, 1.01},
                              {13230.0, 0.0, 0.01},
                              {17640.0, 0.0, 0.01}};
    for (const RateCase& c : cases) {
        const std::vector<double> in = sine(c.hz, 44100);
        const std::vector<double> out = musicbox::halveRate(in);
        ASSERT_EQ(out.size(), in.size() / 2);
        const double gain = rms(out) / rms(in);
        EXPECT_GE(gain, c.minGain) << c.hz;
        EXPECT_LE(gain, c.maxGain) << c.hz;
    }
}

TEST(HalveRate, AKeptToneStaysInPhaseAcrossTheLoopsEnd) {
    const std::vector<double> in = sine(441.0, 44100);
    const std::vector<double> out = musicbox::halveRate(in);
    // Any filter delay would shift the tone and miss these values. The first and last outputs also
    // depend on input taken from across the loop's end.
    for (std::size_t i : {std::size_t{0}, std::size_t{5}, out.size() - 1}) {
        EXPECT_NEAR(out[i], in[2 * i], 0.01) << i;
    }
}

// The real program's file against the desktop's: the same tune, every second sample.
TEST(WebTuneFile, IsTheDesktopTuneAtHalfTheRateInMuLaw) {
    const fs::path dir = fs::temp_directory_path() / ("web-tune-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string exe = MUSICBOX_EXE;
    ASSERT_EQ(std::system(("\"" + exe + "\" --web \"" + (dir / "web.wav").string() + "\"").c_str()),
              0);
    ASSERT_EQ(std::system(("\"" + exe + "\" \"" + (dir / "desk.wav").string() + "\"").c_str()), 0);
    const auto webBytes = musicbox::test::readBytes((dir / "web.wav").string());
    const auto web = musicbox::test::parseWav(webBytes);
    const auto desk =
        musicbox::test::parseWav(musicbox::test::readBytes((dir / "desk.wav").string()));
    // Both files are already in memory, and removing the directory before the assertions clears it
    // even when parsing fails.
    fs::remove_all(dir);
    ASSERT_TRUE(web && desk);
    // Format code 7 is mu-law in WAV. With one byte per mono sample, the byte rate equals the
    // sample rate.
    EXPECT_EQ(web->format, 7);
    EXPECT_EQ(web->channels, 1);
    EXPECT_EQ(web->sampleRate, 22050U);
    EXPECT_EQ(web->byteRate, 22050U);
    EXPECT_EQ(web->blockAlign, 1);
    EXPECT_EQ(web->bitsPerSample, 8);
    EXPECT_EQ(web->riffSize + 8, webBytes.size());
    ASSERT_EQ(web->dataSize, desk->samples.size() / 2);

    double dot = 0.0, a2 = 0.0, b2 = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < web->dataSize; ++i) {
        // Decodes from the raw bytes because parseWav joins bytes in pairs as 16-bit samples,
        // which has no meaning for mu-law data.
        const double a = musicbox::fromMuLaw(webBytes[web->dataOffset + i]);
        const double b = desk->samples[2 * i];
        dot += a * b;
        a2 += a * a;
        b2 += b * b;
        peak = std::max(peak, std::abs(a));
    }
    // Normalised correlation: 1 means the same shape whatever the loudness, and a shift in time
    // would lower it. Filtering and mu-law rounding keep it slightly below 1.
    EXPECT_GT(dot / std::sqrt(a2 * b2), 0.97);
    // Peak about 3 dB below full scale, as the desktop's.
    EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), -3.0, 0.5);
}

}  // namespace

// Runs the real musicbox program and checks the file the game will loop.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "wav_reader.hpp"

namespace fs = std::filesystem;
using musicbox::test::WavFile;

namespace {

// The process id keeps test processes running side by side apart, while each call within one
// process yields the same path.
fs::path scratchDir() {
    return fs::temp_directory_path() / ("musicbox-test-" + std::to_string(::getpid()));
}

// Exit status of `musicbox <args>`, or -1 if it did not exit normally.
int runMusicbox(const std::string& args) {
    // The shell splits this line, so callers must quote any path in args themselves, as quoted()
    // does.
    const std::string command = std::string("\"") + MUSICBOX_EXE + "\" " + args + " 2>/dev/null";
    // std::system returns a wait status, not the exit code, so it has to be unpacked with the
    // macros below.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// Runs the program once for the whole suite and shares the result through static members, which
// the tests only read. Failures during that run are recorded here and reported by SetUp.
class MusicboxFile : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fs::create_directories(scratchDir());
        const auto started = std::chrono::steady_clock::now();
        exitCode = runMusicbox(quoted(scratchDir() / "first.wav"));
        firstRunSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A file that could not be opened reads as no bytes; parsing then fails and wav keeps its
        // empty defaults.
        bytes = musicbox::test::readBytes((scratchDir() / "first.wav").string());
        if (auto parsed = musicbox::test::parseWav(bytes)) wav = *parsed;
    }
    static void TearDownTestSuite() { fs::remove_all(scratchDir()); }

    // A fatal failure here skips the test body, so the tests may rely on at least one sample being
    // present.
    void SetUp() override {
        ASSERT_EQ(exitCode, 0);
        ASSERT_FALSE(wav.samples.empty()) << "no readable RIFF/WAVE data";
    }

    // The first channel (the whole signal when mono).
    static std::vector<double> channel0() {
        std::vector<double> out;
        // Steps over interleaved channels. The minimum of 1 keeps a header claiming zero channels
        // from looping forever.
        for (std::size_t i = 0; i < wav.samples.size();
             i += std::max<std::size_t>(wav.channels, 1)) {
            out.push_back(wav.samples[i]);
        }
        return out;
    }

    static inline int exitCode = -1;
    static inline double firstRunSeconds = 0.0;
    static inline std::vector<std::uint8_t> bytes;
    static inline WavFile wav;
};

TEST_F(MusicboxFile, HeaderDescribes16BitPcmAt44100Hz) {
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.sampleRate, 44100U);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_TRUE(wav.channels == 1 || wav.channels == 2) << wav.channels;
    EXPECT_EQ(wav.blockAlign, wav.channels * 2);
    EXPECT_EQ(wav.byteRate, wav.sampleRate * wav.blockAlign);
}

TEST_F(MusicboxFile, ChunkSizesMatchTheFile) {
    EXPECT_EQ(wav.riffSize + 8U, wav.fileSize);
    EXPECT_EQ(wav.dataOffset + wav.dataSize, wav.fileSize);
    // A remainder would mean the data stops partway through a frame.
    EXPECT_EQ(wav.dataSize % wav.blockAlign, 0U);
    EXPECT_EQ(wav.samples.size() * 2U, wav.dataSize);
}

TEST_F(MusicboxFile, LastsBetween20And40Seconds) {
    const double seconds = static_cast<double>(wav.dataSize) / wav.byteRate;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
}

TEST_F(MusicboxFile, PeakSitsAboutThreeDecibelsBelowFullScale) {
    const std::vector<double> x = channel0();
    double peak = 0.0;
    double sumSquares = 0.0;
    for (double s : x) {
        peak = std::max(peak, std::abs(s));
        sumSquares += s * s;
    }
    // The bounds below put the peak between about 20675 and 26029 of 32768.
    const double peakDb = 20.0 * std::log10(peak / 32768.0);
    const double rmsDb =
        20.0 * std::log10(std::sqrt(sumSquares / static_cast<double>(x.size())) / 32768.0);
    EXPECT_LT(peakDb, -2.0) << "too close to clipping";
    EXPECT_GT(peakDb, -4.0) << "not normalised";
    // A tune, not one loud click in silence.
    EXPECT_GT(rmsDb, -30.0);
}

TEST_F(MusicboxFile, StartsAndEndsNearSilence) {
    const std::vector<double> x = channel0();
    const double nearZero = 32768.0 * 0.01;  // -40 dBFS
    EXPECT_LE(std::abs(x.front()), nearZero);
    // Not just a lucky zero crossing: the whole last 10 ms have died away.
    const auto tail = static_cast<std::size_t>(0.01 * wav.sampleRate);
    // Guards the unsigned subtraction that starts the loop; at 44100 Hz the tail is 441 samples.
    ASSERT_GT(x.size(), tail);
    for (std::size_t i = x.size() - tail; i < x.size(); ++i) {
        ASSERT_LE(std::abs(x[i]), nearZero) << "sample " << i << " of " << x.size();
    }
}

TEST_F(MusicboxFile, LoopJointIsNoBiggerThanATypicalStep) {
    const std::vector<double> x = channel0();
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    // Partially sorts, just enough to put the median in the middle slot. The original order of
    // steps is lost, which is fine as only that slot is read afterwards.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    const double medianStep = steps[steps.size() / 2];
    const double joint = std::abs(x.front() - x.back());
    EXPECT_LE(joint, medianStep) << "looping end-to-start would click";

    // A cut-off tail can click without a big step: the wave just stops
    // bending the way it did. Predict the first sample from the last two and
    // compare the miss with the same prediction on the samples before it
    // (with a few LSB of slack for rounding).
    const std::size_t n = x.size();
    // Distance of next from the straight line through the two samples before it: after 4 and 6 the
    // line predicts 8, so a 9 bends by 1.
    auto bend = [&](double next, std::size_t i) { return std::abs(next - 2.0 * x[i] + x[i - 1]); };
    double localBend = 0.0;
    // Takes the largest of the last 32 bends inside the file; the joint may bend three times as
    // much, or by 8 units where the ending is almost flat.
    for (std::size_t i = n - 33; i + 1 < n; ++i) localBend = std::max(localBend, bend(x[i + 1], i));
    EXPECT_LE(bend(x.front(), n - 1), std::max(3.0 * localBend, 8.0));
}

// The output must depend on nothing that changes between runs, such as the clock or uninitialised
// memory.
TEST_F(MusicboxFile, TwoRunsWriteTheSameBytes) {
    const fs::path second = scratchDir() / "second.wav";
    ASSERT_EQ(runMusicbox(quoted(second)), 0);
    EXPECT_TRUE(musicbox::test::readBytes(second.string()) == bytes);
}

TEST_F(MusicboxFile, RendersQuickly) {
    // Well under a second in an optimised build; generous for a debug one.
    EXPECT_LT(firstRunSeconds, 5.0);
}

struct BadInvocation {
    const char* name;
    std::string args;
};

void PrintTo(const BadInvocation& c, std::ostream* os) {
    *os << c.name;
}

class MusicboxUsage : public ::testing::TestWithParam<BadInvocation> {};

TEST_P(MusicboxUsage, FailsWithoutWritingAnything) {
    const fs::path dir = scratchDir() / "usage";
    // Creates usage but not the missing directory beneath it, so the program has nowhere to open
    // its file. Parents are created as well, so this test does not need MusicboxFile to have run
    // first.
    fs::create_directories(dir);
    EXPECT_NE(runMusicbox(GetParam().args), 0);
    EXPECT_FALSE(fs::exists(dir / "missing" / "out.wav"));
    fs::remove_all(dir);
}

// The path is built in the same process that runs the test, so its process id matches the
// directory created there.
INSTANTIATE_TEST_SUITE_P(BadArguments, MusicboxUsage,
                         ::testing::Values(BadInvocation{"NoOutputPath", ""},
                                           BadInvocation{"TwoOutputPaths", "a.wav b.wav"},
                                           BadInvocation{"UnwritableDirectory",
                                                         quoted(scratchDir() / "usage" / "missing" /
                                                                "out.wav")}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

// The sound service: what plays, looped, and what is refused in silence. Audio is captured with
// SDL's disk driver (see CMakeLists.txt), so the test hears what a player would.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/sdl_sound.h"
#include "wav_bytes.h"

namespace porukane {
namespace {

namespace fs = std::filesystem;

constexpr int kDeviceBytesPerSecond = 44100 * 2 * 2;  // the mixer's device: 16-bit stereo

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<unsigned char> capturedAudio() {
    std::ifstream in(std::getenv("SDL_DISKAUDIOFILE"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where the last audible byte of the capture lies.
std::size_t lastAudibleByte(const std::vector<unsigned char>& audio) {
    for (std::size_t i = audio.size(); i > 0; --i)
        if (audio[i - 1] != 0) return i;
    return 0;
}

struct Format : test::WavFormat {
    const char* name;
};

// A tone of the given length, in the given format.
std::string wavBytes(const Format& f, double seconds, std::uint32_t claimedDataSize = 0) {
    using test::put16;
    using test::put32;
    std::string data;
    const auto frames = std::uint32_t(f.rate * seconds);
    for (std::uint32_t n = 0; n < frames; ++n) {
        const double v = 0.5 * std::sin(2 * M_PI * 880.0 * n / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.tag == 3) {
                float x = float(v);
                std::uint32_t bits;
                std::memcpy(&bits, &x, 4);
                put32(data, bits);
            } else if (f.bits == 8) {
                data.push_back(char(std::uint8_t(128 + std::lround(v * 127))));
            } else if (f.bits == 16) {
                put16(data, std::uint32_t(std::int32_t(std::lround(v * 32767))));
            } else {
                const auto s = std::uint32_t(std::int32_t(std::lround(v * 8388607)));
                data.append({char(s & 0xff), char((s >> 8) & 0xff), char((s >> 16) & 0xff)});
            }
        }
    }
    return test::wavFile(f, data, claimedDataSize);
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("porukane-sound-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // What an earlier run captured must not count: a refused file opens no device.
        std::ofstream(std::getenv("SDL_DISKAUDIOFILE"), std::ios::trunc);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& bytes) {
        std::ofstream(dir / "musicbox.wav", std::ios::binary) << bytes;
    }

    fs::path dir;
};

// Each of these leaves the game silent, at once: the test would hang on a FIFO that blocked.
TEST_F(SoundTest, WhatCannotBePlayedIsRefusedInSilence) {
    const Format pcm16{{1, 2, 44100, 16}, "pcm16"};
    const std::string wav = wavBytes(pcm16, 0.5);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [&] { write(""); }},
        {"a directory", [&] { fs::create_directory(dir / "musicbox.wav"); }},
        {"a FIFO with no writer",
         [&] { ASSERT_EQ(mkfifo((dir / "musicbox.wav").c_str(), 0600), 0); }},
        {"a dangling symlink",
         [&] { fs::create_symlink(dir / "nowhere.wav", dir / "musicbox.wav"); }},
        {"a symlink loop",
         [&] {
             fs::create_symlink(dir / "loop.wav", dir / "musicbox.wav");
             fs::create_symlink(dir / "musicbox.wav", dir / "loop.wav");
         }},
        {"a text file", [&] { write("We wish you a merry Christmas\n"); }},
        {"truncated after the header", [&] { write(wav.substr(0, 44)); }},
        {"garbage in the fmt chunk",
         [&] {
             std::string bad = wav;
             for (int i = 20; i < 36; ++i) bad[i] = char(0xA5);
             write(bad);
         }},
        {"an Ogg stream under the WAV name",
         [&] { write(std::string("OggS\0\x02", 6) + std::string(200, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        c.make();
        MixerSound sound;
        sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
        sleepMs(150);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(lastAudibleByte(capturedAudio()), 0u) << "something was heard";
    }
}

// Valid WAVs in every common shape play, and keep playing past their end: they loop.
TEST_F(SoundTest, ValidWavsPlayLooped) {
    const Format formats[] = {
        {{1, 2, 44100, 16}, "16-bit stereo 44.1 kHz"}, {{1, 1, 44100, 8}, "8-bit mono"},
        {{1, 2, 44100, 24}, "24-bit stereo"},          {{3, 2, 44100, 32}, "32-bit float stereo"},
        {{1, 1, 22050, 16}, "16-bit mono 22.05 kHz"},  {{1, 2, 96000, 16}, "16-bit stereo 96 kHz"},
    };
    constexpr double kToneSeconds = 0.15;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        write(wavBytes(f, kToneSeconds));
        MixerSound sound;
        sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        sleepMs(700);
        const auto audio = capturedAudio();
        // Heard well beyond three lengths of the tone: it looped.
        EXPECT_GT(lastAudibleByte(audio), std::size_t(3 * kToneSeconds * kDeviceBytesPerSecond));
    }
}

TEST_F(SoundTest, StoppingSilencesTheMusic) {
    write(wavBytes({{1, 2, 44100, 16}, "pcm16"}, 0.3));
    MixerSound sound;
    sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
    sleepMs(300);
    sound.playSound(nullptr, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    const auto atStop = capturedAudio().size();
    sleepMs(400);
    const auto audio = capturedAudio();
    ASSERT_GT(audio.size(), atStop + 16384);
    EXPECT_GT(lastAudibleByte(audio), 0u);
    EXPECT_LE(lastAudibleByte(audio), atStop + 16384) << "music heard after the stop";
}

TEST_F(SoundTest, DataSizeClaimingFarMoreThanTheFileHoldsPlaysWhatIsThere) {
    write(wavBytes({{1, 2, 44100, 16}, "pcm16"}, 0.2, 0x7ffffff0));
    MixerSound sound;
    sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
    sleepMs(400);
    sound.playSound(nullptr, 0);
    EXPECT_GT(lastAudibleByte(capturedAudio()), 0u);
}

// The mixer is looked for only when there is a tune to play, and a mixer that cannot be had leaves
// the game silent, as a missing tune does.
int mixerRequests = 0;
const MixerApi* noMixer() {
    ++mixerRequests;
    return nullptr;
}
const MixerApi* countedSystemMixer() {
    ++mixerRequests;
    return systemMixer();
}

TEST_F(SoundTest, TheMixerIsSoughtOnlyForATuneToPlay) {
    mixerRequests = 0;
    MixerSound sound(countedSystemMixer);
    sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);  // no such file
    sound.playSound(nullptr, 0);
    EXPECT_EQ(mixerRequests, 0);
    write(wavBytes({{1, 2, 44100, 16}, "pcm16"}, 0.2));
    sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
    EXPECT_EQ(mixerRequests, 1) << "the mixer is sought once for the run";
}

TEST_F(SoundTest, WithoutAMixerAPlayableTuneIsSilent) {
    write(wavBytes({{1, 2, 44100, 16}, "pcm16"}, 0.2));
    mixerRequests = 0;
    {
        MixerSound sound(noMixer);
        sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
        sleepMs(150);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        sound.playSound(nullptr, 0);
    }
    EXPECT_EQ(mixerRequests, 1);
    EXPECT_EQ(capturedAudio().size(), 0u) << "an audio device was opened";
}

TEST_F(SoundTest, OnlyALibraryWithEveryMixerCallLoadsAsTheMixer) {
    std::ofstream(dir / "libSDL2_mixer-2.0.so.0") << "not a library\n";
    struct Case {
        std::string file;
        bool loads;
    };
    const Case cases[] = {
        {"libSDL2_mixer-2.0.so.0", true},
        {"libporukane-no-such-mixer.so.0", false},
        {"libSDL2-2.0.so.0", false},  // a library, but without the mixer's calls
        {(dir / "libSDL2_mixer-2.0.so.0").string(), false},  // the name, but no library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<MixerApi> mixer = loadMixerLibrary(c.file.c_str());
        ASSERT_EQ(mixer.has_value(), c.loads);
        if (!mixer) continue;
        // The same calls as the linked library's.
        EXPECT_EQ(mixer->openAudio, &Mix_OpenAudio);
        EXPECT_EQ(mixer->closeAudio, &Mix_CloseAudio);
        EXPECT_EQ(mixer->loadMusicTypeRw, &Mix_LoadMUSType_RW);
        EXPECT_EQ(mixer->freeMusic, &Mix_FreeMusic);
        EXPECT_EQ(mixer->playMusic, &Mix_PlayMusic);
        EXPECT_EQ(mixer->haltMusic, &Mix_HaltMusic);
        EXPECT_EQ(mixer->musicDuration, &Mix_MusicDuration);
    }
}

}  // namespace
}  // namespace porukane

// WAV headers that SDL's converter cannot take (found by fuzz/): the game's sound start refuses
// them in silence instead of letting SDL divide by zero or overflow. A plain header next to them
// shows that the same path does play.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/sdl_sound.h"
#include "wav_bytes.h"

namespace porukane {
namespace {

struct Header : test::WavFormat {
    const char* name;
    bool plays;
};

// A header and a second of a quiet ramp, optionally behind a chunk before "fmt ".
std::string wav(const Header& h, bool junkChunkFirst) {
    std::string data;
    for (int i = 0; i < 8000; ++i) data.push_back(char(i * 7));
    return test::wavFile(h, data, 0, junkChunkFirst);
}

class HostileWav : public ::testing::TestWithParam<Header> {};

TEST_P(HostileWav, IsRefusedQuietlyOrPlayed) {
    const Header& h = GetParam();
    const auto dir =
        std::filesystem::temp_directory_path() / ("hostile_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (bool listFirst : {false, true}) {
        SCOPED_TRACE(listFirst ? "behind a JUNK chunk" : "fmt first");
        const auto path = dir / "musicbox.wav";
        std::ofstream(path, std::ios::binary) << wav(h, listFirst);
        MixerSound sound;
        sound.playSound(path.c_str(), SND_ASYNC | SND_LOOP);
        EXPECT_EQ(Mix_PlayingMusic() != 0, h.plays);
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HostileWav,
    ::testing::Values(
        Header{{1, 2, 44100, 16}, "PlainPcm16Stereo", true},
        Header{{7, 1, 8000, 8}, "MuLawMono", true},
        Header{{1, 8, 48000, 16}, "EightChannels", true},
        // 256 channels wrap to 0 in SDL's one-byte channel count: a division by zero (SIGFPE).
        Header{{7, 256, 8000, 8}, "TwoHundredFiftySixChannels", false},
        Header{{1, 9, 8000, 8}, "NineChannels", false},
        Header{{1, 0, 8000, 8}, "NoChannels", false},
        // 1.18 GHz: SDL's resampler padding overflows an int and asks calloc for a negative size.
        Header{{1, 1, 1179210308, 24}, "GigahertzRate", false},
        Header{{1, 2, 0, 16}, "NoRate", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace porukane

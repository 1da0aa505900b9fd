// WAV headers that SDL's converter cannot take (found by fuzz/): the game's sound start refuses
// them in silence instead of letting SDL divide by zero or overflow. A plain header next to them
// shows that the same path does play.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl_sound.h"

namespace porukane {
namespace {

struct Header {
    const char* name;
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    bool plays;
};

void put16(std::string& s, std::uint32_t v) { s.append({char(v & 0xff), char((v >> 8) & 0xff)}); }
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A header and a second of a quiet ramp, optionally behind a chunk before "fmt ".
std::string wav(const Header& h, bool junkChunkFirst) {
    std::string data;
    for (int i = 0; i < 8000; ++i) data.push_back(char(i * 7));
    std::string body = "WAVE";
    if (junkChunkFirst) {
        body += "JUNK";
        put32(body, 6);
        body += "xmas!!";
    }
    body += "fmt ";
    put32(body, 16);
    put16(body, h.tag);
    put16(body, h.channels);
    put32(body, h.rate);
    put32(body, h.rate * h.channels * h.bits / 8);
    put16(body, std::uint16_t(h.channels * h.bits / 8));
    put16(body, h.bits);
    body += "data";
    put32(body, std::uint32_t(data.size()));
    body += data;
    std::string file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

class HostileWav : public ::testing::TestWithParam<Header> {};

TEST_P(HostileWav, IsRefusedQuietlyOrPlayed) {
    const Header& h = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("hostile_wav_" + std::to_string(::getpid()));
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

INSTANTIATE_TEST_SUITE_P(Headers, HostileWav,
    ::testing::Values(
        Header{"PlainPcm16Stereo", 1, 2, 44100, 16, true},
        Header{"MuLawMono", 7, 1, 8000, 8, true},
        Header{"EightChannels", 1, 8, 48000, 16, true},
        // 256 channels wrap to 0 in SDL's one-byte channel count: a division by zero (SIGFPE).
        Header{"TwoHundredFiftySixChannels", 7, 256, 8000, 8, false},
        Header{"NineChannels", 1, 9, 8000, 8, false},
        Header{"NoChannels", 1, 0, 8000, 8, false},
        // 1.18 GHz: SDL's resampler padding overflows an int and asks calloc for a negative size.
        Header{"GigahertzRate", 1, 1, 1179210308, 24, false},
        Header{"NoRate", 1, 2, 0, 16, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace porukane

// Builds WAV files in memory for the sound tests: any format tag, channel count, rate and width,
// with a data size that may claim more than is there and an optional chunk before "fmt ".
#pragma once

#include <cstdint>
#include <string>

namespace porukane::test {

struct WavFormat {
    std::uint16_t tag;  // 1 PCM, 3 IEEE float, 7 mu-law
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
};

inline void put16(std::string& s, std::uint32_t v) {
    s.append({char(v & 0xff), char((v >> 8) & 0xff)});
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// The RIFF file around the given sample bytes. claimedDataSize 0 means the real size.
inline std::string wavFile(const WavFormat& f, const std::string& samples,
                           std::uint32_t claimedDataSize = 0, bool junkChunkFirst = false) {
    std::string body = "WAVE";
    if (junkChunkFirst) {
        body += "JUNK";
        put32(body, 6);
        body += "xmas!!";
    }
    const auto align = std::uint16_t(f.channels * f.bits / 8);
    body += "fmt ";
    put32(body, 16);
    put16(body, f.tag);
    put16(body, f.channels);
    put32(body, f.rate);
    put32(body, f.rate * align);
    put16(body, align);
    put16(body, f.bits);
    body += "data";
    put32(body, claimedDataSize ? claimedDataSize : std::uint32_t(samples.size()));
    body += samples;
    std::string file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

}  // namespace porukane::test

// A small RIFF/WAVE reader for the tests. It is written independently of the
// synthesiser's writer: it walks the chunk list instead of assuming a fixed
// 44-byte header, so it also notices a misplaced or mis-sized chunk.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace musicbox::test {

struct WavFile {
    std::uint32_t riffSize = 0;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
    std::size_t dataOffset = 0;
    std::size_t fileSize = 0;
    std::vector<std::int16_t> samples;  // interleaved if stereo
};

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

inline bool tagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() &&
           std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 4)) == tag;
}

// Returns nothing if the bytes are not a RIFF/WAVE file with fmt and data chunks.
inline std::optional<WavFile> parseWav(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE")) return std::nullopt;
    WavFile wav;
    wav.fileSize = b.size();
    wav.riffSize = le(b, 4, 4);
    bool haveFmt = false;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        if (tagAt(b, at, "fmt ")) {
            if (size < 16) return std::nullopt;
            wav.format = static_cast<std::uint16_t>(le(b, body, 2));
            wav.channels = static_cast<std::uint16_t>(le(b, body + 2, 2));
            wav.sampleRate = le(b, body + 4, 4);
            wav.byteRate = le(b, body + 8, 4);
            wav.blockAlign = static_cast<std::uint16_t>(le(b, body + 12, 2));
            wav.bitsPerSample = static_cast<std::uint16_t>(le(b, body + 14, 2));
            haveFmt = true;
        } else if (tagAt(b, at, "data")) {
            wav.dataSize = size;
            wav.dataOffset = body;
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
            }
            haveData = true;
        }
        at = body + size + (size & 1U);
    }
    if (!haveFmt || !haveData) return std::nullopt;
    return wav;
}

}  // namespace musicbox::test

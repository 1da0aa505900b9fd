#include "platform/windows/wave_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace porukane {

bool looksLikeWaveFile(const char* name) {
    std::error_code error;
    // A folder, a device or a pipe is no sound file, and reading a pipe could block.
    if (!std::filesystem::is_regular_file(name, error)) return false;
    std::ifstream file(name, std::ios::binary);
    char header[12] = {};
    if (!file.read(header, sizeof header)) return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

}  // namespace porukane

#include "platform/windows/wave_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace porukane {

std::vector<char> readWaveFile(const char* name) {
    // A folder, a device or a pipe is no sound file, and reading a pipe could block. (The C
    // library's calls, not <filesystem>: they add nothing to a statically linked game.)
    struct stat status {};
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 12) return {};
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return {};
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(status.st_size));
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    const bool whole =
        !bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!whole || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return {};
    return bytes;
}

}  // namespace porukane

#include "platform/windows/wave_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace porukane {

bool looksLikeWaveFile(const char* name) {
    // A folder, a device or a pipe is no sound file, and reading a pipe could block. (The C
    // library's calls, not <filesystem>: they add nothing to a statically linked game.)
    struct stat status {};
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    char header[12] = {};
    const bool whole = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return whole && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

}  // namespace porukane

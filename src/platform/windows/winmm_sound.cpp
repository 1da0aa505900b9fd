#include "platform/windows/winmm_sound.h"

#include <memory>

#include "platform/system_sound.h"
#include "platform/windows/wave_file.h"

namespace {
// The game's own names for the flags, taken before <mmsystem.h> defines its macros of the same
// names.
constexpr std::uint32_t kAsync = porukane::SND_ASYNC;
constexpr std::uint32_t kLoop = porukane::SND_LOOP;
}  // namespace

// <mmsystem.h> needs <windows.h> first.
// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
// clang-format on

static_assert(kAsync == SND_ASYNC && kLoop == SND_LOOP, "the handlers' flags are winmm's own");

namespace porukane {

WinmmSound::~WinmmSound() {
    if (!wave_.empty()) stop();
}

void WinmmSound::playSound(const char* name, std::uint32_t flags) {
    if (name == nullptr) {
        stop();
        return;
    }
    std::vector<char> wave = readWaveFile(name);
    if (wave.empty()) return;
    // The sound playing now ends before its bytes go.
    if (!wave_.empty()) stop();
    wave_ = std::move(wave);
    PlaySoundA(wave_.data(), nullptr, static_cast<DWORD>(flags) | SND_MEMORY | SND_NODEFAULT);
}

void WinmmSound::stop() {
    // PlaySoundA(nullptr, ...) returns once the sound has stopped.
    PlaySoundA(nullptr, nullptr, 0);
    wave_.clear();
    wave_.shrink_to_fit();
}

std::unique_ptr<SoundService> makeSystemSound() {
    return std::make_unique<WinmmSound>();
}

}  // namespace porukane

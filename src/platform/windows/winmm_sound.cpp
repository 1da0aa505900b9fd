#include "platform/windows/winmm_sound.h"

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

void WinmmSound::playSound(const char* name, std::uint32_t flags) {
    if (name != nullptr && !looksLikeWaveFile(name)) return;
    PlaySoundA(name, nullptr, static_cast<DWORD>(flags));
}

}  // namespace porukane

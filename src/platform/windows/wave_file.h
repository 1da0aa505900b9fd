// The tune's bytes that the Windows game hands to PlaySoundA. Plain C++, so that it is tested on
// any host.
#pragma once

#include <vector>

namespace porukane {

// The whole of the file name when it is a regular file that starts as a WAV file does ("RIFF", a
// size, "WAVE"); empty for anything else, or when it cannot be read. PlaySoundA plays the
// system's default sound, where one is set, for a sound it can't use: a missing, foreign or
// unreadable musicbox.wav must leave the game silent instead.
std::vector<char> readWaveFile(const char* name);

}  // namespace porukane

// Whether a sound name is worth handing to PlaySoundA. Plain C++, so that it is tested on any host.
#pragma once

namespace porukane {

// True when name is a regular file that starts as a WAV file does ("RIFF", a size, "WAVE").
// PlaySoundA plays the system's default sound, where one is set, for a name it can't find or
// read: a missing, foreign or unreadable musicbox.wav must leave the game silent instead.
bool looksLikeWaveFile(const char* name);

}  // namespace porukane

// Holds the sound calls of the start of play until the board is on the screen: opening the audio
// device can take a while (a sound server may be slow to answer), and the player sees the board
// first. Every call stops what plays before doing anything else, so the last call held is all
// that needs to be passed on.
#pragma once

#include <cstdint>
#include <string>

#include "board/services.h"

namespace porukane {

class HeldSound final : public SoundService {
  public:
    explicit HeldSound(SoundService& sound) : sound_(sound) {}

    void playSound(const char* name, std::uint32_t flags) override {
        if (!holding_) {
            sound_.playSound(name, flags);
            return;
        }
        pending_ = true;
        hasName_ = name != nullptr;
        name_ = hasName_ ? name : "";
        flags_ = flags;
    }

    // Passes the last call held on, and every later call at once.
    void release() {
        holding_ = false;
        if (!pending_) return;
        pending_ = false;
        sound_.playSound(hasName_ ? name_.c_str() : nullptr, flags_);
    }

  private:
    SoundService& sound_;
    bool holding_ = true;
    bool pending_ = false;
    bool hasName_ = false;
    std::string name_;
    std::uint32_t flags_ = 0;
};

}  // namespace porukane

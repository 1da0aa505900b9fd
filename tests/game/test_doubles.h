// Stand-ins for the platform services: a random source that replays scripted draws and a sound
// service that records every call. Shared by the rules tests and the platform tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/services.h"

namespace porukane::test {

// The largest draw a random source can give: std::nextafter(1.0f, 0.0f).
inline constexpr float kLargestDrawBelowOne = 0x1.fffffep-1f;

// One line per service call, in the order the calls were made, when both doubles share it:
// "seed", "draw", "playSound(musicbox.wav, 9)", "playSound(null, 0)".
using CallJournal = std::vector<std::string>;

// Replays a fixed list of draws. Running out is a test failure (and yields 0).
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<float> draws = {}, CallJournal* journal = nullptr)
        : draws_(std::move(draws)), journal_(journal) {}

    void seedFromClock() override {
        ++seeds_;
        if (journal_) journal_->push_back("seed");
    }

    float draw() override {
        if (journal_) journal_->push_back("draw");
        if (next_ >= draws_.size()) {
            ADD_FAILURE() << "the scripted random source ran out after " << draws_.size()
                          << " draws";
            return 0.0f;
        }
        return draws_[next_++];
    }

    // Appends more draws to replay after the ones already scripted.
    void script(const std::vector<float>& more) {
        draws_.insert(draws_.end(), more.begin(), more.end());
    }

    int seeds() const { return seeds_; }
    std::size_t drawsTaken() const { return next_; }
    std::size_t drawsLeft() const { return draws_.size() - next_; }

  private:
    std::vector<float> draws_;
    std::size_t next_ = 0;
    int seeds_ = 0;
    CallJournal* journal_;
};

// Records each sound call: the name (nullopt for a null name, i.e. "stop") and the flags.
class RecordingSound final : public SoundService {
  public:
    struct Call {
        std::optional<std::string> name;
        std::uint32_t flags;
    };

    explicit RecordingSound(CallJournal* journal = nullptr) : journal_(journal) {}

    void playSound(const char* name, std::uint32_t flags) override {
        calls.push_back({name ? std::optional<std::string>(name) : std::nullopt, flags});
        if (journal_) {
            journal_->push_back("playSound(" + std::string(name ? name : "null") + ", " +
                                std::to_string(flags) + ")");
        }
    }

    std::vector<Call> calls;

  private:
    CallJournal* journal_;
};

}  // namespace porukane::test

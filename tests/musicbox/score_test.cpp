// Tests of the arranged carol as a list of plucks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "music/synth.h"

namespace {

using musicbox::kSampleRate;

class Arrangement : public ::testing::Test {
  protected:
    musicbox::Score score = musicbox::jingleBells();
};

TEST_F(Arrangement, LoopLastsBetween20And40Seconds) {
    const double seconds = static_cast<double>(score.loopLength) / kSampleRate;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
}

TEST_F(Arrangement, EveryPluckStartsInsideTheLoop) {
    ASSERT_FALSE(score.plucks.empty());
    for (const musicbox::Pluck& p : score.plucks) {
        EXPECT_GE(p.onset, 0);
        EXPECT_LT(p.onset, score.loopLength);
        EXPECT_GT(p.velocity, 0.0);
        EXPECT_LE(p.velocity, 1.0);
    }
}

TEST_F(Arrangement, NotesStayOnAMusicBoxComb) {
    using musicbox::Voice;
    std::map<Voice, std::pair<int, int>> range;  // lowest, highest
    for (const musicbox::Pluck& p : score.plucks) {
        EXPECT_GE(p.midiNote, 48) << "below C3";
        EXPECT_LE(p.midiNote, 96) << "above C7";
        auto [it, added] = range.try_emplace(p.voice, p.midiNote, p.midiNote);
        it->second.first = std::min(it->second.first, p.midiNote);
        it->second.second = std::max(it->second.second, p.midiNote);
    }
    ASSERT_EQ(range.size(), 3U) << "tune, bass and chords all play";
    EXPECT_GE(range[Voice::Melody].first, 72) << "tune dips below C5";
    // Bass an octave or more under the tune; the chords sit between them,
    // never above the lowest tune note.
    EXPECT_LE(range[Voice::Bass].second, range[Voice::Melody].first - 12);
    EXPECT_GT(range[Voice::Chord].first, range[Voice::Bass].first);
    EXPECT_LT(range[Voice::Chord].second, range[Voice::Melody].first);
}

TEST_F(Arrangement, TempoIsALivelyWalk) {
    std::vector<std::int64_t> onsets;
    for (const musicbox::Pluck& p : score.plucks) onsets.push_back(p.onset);
    std::ranges::sort(onsets);
    const auto last = std::unique(onsets.begin(), onsets.end());
    std::int64_t shortest = score.loopLength;
    for (auto it = onsets.begin() + 1; it < last; ++it)
        shortest = std::min(shortest, *it - *(it - 1));
    // The quickest notes are eighths.
    const double bpm = 60.0 / (2.0 * static_cast<double>(shortest) / kSampleRate);
    EXPECT_GE(bpm, 100.0);
    EXPECT_LE(bpm, 120.0);
}

TEST_F(Arrangement, EachTineIsDampedBeforeItIsPluckedAgainOrTheLoopEnds) {
    std::map<int, std::vector<musicbox::Pluck>> byTine;
    for (const musicbox::Pluck& p : score.plucks) byTine[p.midiNote].push_back(p);
    for (auto& [note, plucks] : byTine) {
        std::ranges::sort(plucks, {}, &musicbox::Pluck::onset);
        for (std::size_t i = 0; i < plucks.size(); ++i) {
            const std::int64_t limit =
                i + 1 < plucks.size() ? plucks[i + 1].onset : score.loopLength;
            EXPECT_GE(plucks[i].dampAt, plucks[i].onset) << "note " << note;
            EXPECT_LE(plucks[i].dampAt, limit) << "note " << note << " pluck " << i;
        }
    }
}

TEST_F(Arrangement, RenderedLoopIsOneLoopLongAndQuietAtTheSeam) {
    const std::vector<double> mix = musicbox::render(score);
    ASSERT_EQ(static_cast<std::int64_t>(mix.size()), score.loopLength);
    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    ASSERT_GT(peak, 0.0);
    // The last 10 ms before the seam have all but died away.
    for (std::size_t i = mix.size() - static_cast<std::size_t>(0.01 * kSampleRate); i < mix.size();
         ++i) {
        ASSERT_LT(std::abs(mix[i]), 0.003 * peak) << i;
    }
}

// The page plays the loop's opening while the rest renders: a part rung on its own must hold the
// very samples of the whole loop there, the rings that wrap round from the end included.
TEST_F(Arrangement, APartRungOnItsOwnHoldsTheWholeLoopsSamples) {
    const std::vector<double> whole = musicbox::render(score);
    const std::int64_t loop = score.loopLength;
    const struct {
        const char* name;
        std::int64_t from, size;
    } parts[] = {
        {"the opening four seconds", 0, 4 * kSampleRate},
        {"a second from the middle", loop / 2, kSampleRate},
        {"the last second", loop - kSampleRate, kSampleRate},
        {"one sample", 12345, 1},
    };
    for (const auto& part : parts) {
        const std::vector<double> samples = musicbox::renderPart(score, part.from, part.size);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            differ += samples[i] != whole[static_cast<std::size_t>(part.from) + i];
        EXPECT_EQ(differ, 0U) << part.name;
    }
    // The opening really takes rings from the loop's end: without the plucks that wrap, it differs.
    std::vector<double> unwrapped(4 * kSampleRate, 0.0);
    for (const musicbox::Pluck& pluck : score.plucks)
        if (pluck.onset < 4 * kSampleRate) musicbox::addPluckToPart(unwrapped, 0, loop, pluck);
    EXPECT_FALSE(std::equal(unwrapped.begin(), unwrapped.end(), whole.begin()));
}

}  // namespace

namespace {

// While two accompaniment tines a semitone apart ring at once the harmony
// grinds; the dampers must have silenced the old chord first.
TEST(Accompaniment, NeverLeavesASemitoneRubRinging) {
    const musicbox::Score score = musicbox::jingleBells();
    std::vector<musicbox::Pluck> accompaniment;
    for (const musicbox::Pluck& p : score.plucks) {
        if (p.voice != musicbox::Voice::Melody) accompaniment.push_back(p);
    }
    ASSERT_FALSE(accompaniment.empty());
    for (const musicbox::Pluck& a : accompaniment) {
        ASSERT_GE(a.dampAt, a.onset);
        for (const musicbox::Pluck& b : accompaniment) {
            if (std::abs(a.midiNote - b.midiNote) % 12 != 1 &&
                std::abs(a.midiNote - b.midiNote) % 12 != 11)
                continue;
            const bool overlap = a.onset < b.dampAt && b.onset < a.dampAt;
            EXPECT_FALSE(overlap) << "notes " << a.midiNote << " at " << a.onset << " and "
                                  << b.midiNote << " at " << b.onset;
        }
    }
}

}  // namespace

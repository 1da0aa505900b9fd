// "Jingle Bells" (James Lord Pierpont, 1857), the chorus, arranged for a
// music box in G major: the tune on the high tines (G5..D6), a bass note on
// beats 1 and 3 and a soft two-note chord on beats 2 and 4.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "music/synth.h"

namespace musicbox {
namespace {

constexpr double kBeatsPerMinute = 112.0;
constexpr int kEighthsPerBar = 8;
constexpr int kBars = 16;
// The tines are damped a little before the loop point so the last chord has
// died away by the time the tune starts over.
constexpr double kEndDampSeconds = 0.12;

constexpr double kMelodyVelocity = 1.0;
constexpr double kMelodyOffbeatVelocity = 0.86;
constexpr double kBassVelocity = 0.5;
constexpr double kFifthVelocity = 0.4;
constexpr double kChordVelocity = 0.22;

// MIDI note numbers.
enum : int {
    G3 = 55,
    A3 = 57,
    C4 = 60,
    D4 = 62,
    E4 = 64,
    Fs4 = 66,
    G4 = 67,
    B4 = 71,
    C5 = 72,
    Cs5 = 73,
    D5 = 74,
    E5 = 76,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
};

struct MelodyNote {
    int eighths;
    int midi;
};

// 16 bars of 4/4, in eighth notes.
constexpr MelodyNote kMelody[] = {
    // Jin-gle bells, jin-gle bells, jin-gle all the way!
    {2, B5},
    {2, B5},
    {4, B5},
    {2, B5},
    {2, B5},
    {4, B5},
    {2, B5},
    {2, D6},
    {3, G5},
    {1, A5},
    {8, B5},
    // Oh what fun it is to ride in a one-horse o-pen sleigh, hey!
    {2, C6},
    {2, C6},
    {3, C6},
    {1, C6},
    {2, C6},
    {2, B5},
    {2, B5},
    {1, B5},
    {1, B5},
    {2, B5},
    {2, A5},
    {2, A5},
    {2, B5},
    {4, A5},
    {4, D6},
    // Jin-gle bells, jin-gle bells, jin-gle all the way!
    {2, B5},
    {2, B5},
    {4, B5},
    {2, B5},
    {2, B5},
    {4, B5},
    {2, B5},
    {2, D6},
    {3, G5},
    {1, A5},
    {8, B5},
    // Oh what fun it is to ride in a one-horse o-pen sleigh!
    {2, C6},
    {2, C6},
    {3, C6},
    {1, C6},
    {2, C6},
    {2, B5},
    {2, B5},
    {1, B5},
    {1, B5},
    {2, D6},
    {2, D6},
    {2, C6},
    {2, A5},
    {8, G5},
};

struct Chord {
    int root;      // beat 1
    int fifth;     // beat 3
    int upper[2];  // beats 2 and 4
};

constexpr Chord kG = {G3, D4, {B4, D5}};
constexpr Chord kC = {C4, G3, {C5, E5}};
constexpr Chord kA7 = {A3, E4, {G4, Cs5}};
constexpr Chord kD7 = {D4, A3, {Fs4, C5}};

constexpr Chord kChords[kBars] = {
    kG, kG, kG, kG, kC, kG, kA7, kD7, kG, kG, kG, kG, kC, kG, kD7, kG,
};

bool inChord(const Chord& chord, int midi) {
    for (int tone : {chord.root, chord.fifth, chord.upper[0], chord.upper[1]}) {
        if ((tone - midi) % 12 == 0) return true;
    }
    return false;
}

// Each pluck is damped when its tine is plucked again; a tine's last pluck
// in the loop is damped just before the loop point. Bass and chord tines are
// also damped when the harmony moves on without them, so an old chord never
// rubs against the new one (C against C sharp going into A7, say).
void assignDampers(Score& score, const std::vector<std::int64_t>& barStarts) {
    // std::stable_sort rather than the ranges form: the page's compiler (clang 14's libc++) has no
    // ranges algorithms.
    std::stable_sort(score.plucks.begin(), score.plucks.end(),
                     [](const Pluck& a, const Pluck& b) { return a.onset < b.onset; });
    const auto endDamp =
        score.loopLength - static_cast<std::int64_t>(std::llround(kEndDampSeconds * kSampleRate));
    std::map<int, std::size_t> lastOfTine;
    for (std::size_t i = 0; i < score.plucks.size(); ++i) {
        Pluck& pluck = score.plucks[i];
        pluck.dampAt = std::max(endDamp, pluck.onset);
        if (pluck.voice != Voice::Melody) {
            for (int bar = 1; bar < kBars; ++bar) {
                if (barStarts[static_cast<std::size_t>(bar)] > pluck.onset &&
                    !inChord(kChords[bar], pluck.midiNote)) {
                    pluck.dampAt = std::min(pluck.dampAt, barStarts[static_cast<std::size_t>(bar)]);
                    break;
                }
            }
        }
        if (auto it = lastOfTine.find(pluck.midiNote); it != lastOfTine.end()) {
            Pluck& previous = score.plucks[it->second];
            previous.dampAt = std::min(previous.dampAt, pluck.onset);
        }
        lastOfTine[pluck.midiNote] = i;
    }
}

}  // namespace

Score jingleBells() {
    const double samplesPerEighth = kSampleRate * 60.0 / kBeatsPerMinute / 2.0;
    auto at = [&](int eighth) {
        return static_cast<std::int64_t>(std::llround(eighth * samplesPerEighth));
    };

    Score score;
    score.loopLength = at(kBars * kEighthsPerBar);

    int eighth = 0;
    for (const MelodyNote& note : kMelody) {
        const bool onBeat = eighth % 2 == 0;
        const bool onDownbeat = eighth % kEighthsPerBar == 0;
        const double velocity = onDownbeat
                                    ? kMelodyVelocity
                                    : (onBeat ? 0.93 * kMelodyVelocity : kMelodyOffbeatVelocity);
        score.plucks.push_back({at(eighth), note.midi, velocity, -1, Voice::Melody});
        eighth += note.eighths;
    }

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar];
        const int start = bar * kEighthsPerBar;
        score.plucks.push_back({at(start), chord.root, kBassVelocity, -1, Voice::Bass});
        if (bar == kBars - 1) {
            // Final bar: one full chord that rings out.
            score.plucks.push_back({at(start), G4, kChordVelocity, -1, Voice::Chord});
            score.plucks.push_back({at(start), B4, kChordVelocity, -1, Voice::Chord});
            score.plucks.push_back({at(start), D5, kChordVelocity, -1, Voice::Chord});
            continue;
        }
        score.plucks.push_back({at(start + 4), chord.fifth, kFifthVelocity, -1, Voice::Bass});
        for (int offbeat : {2, 6}) {
            for (int upper : chord.upper) {
                score.plucks.push_back(
                    {at(start + offbeat), upper, kChordVelocity, -1, Voice::Chord});
            }
        }
    }

    std::vector<std::int64_t> barStarts;
    for (int bar = 0; bar < kBars; ++bar) barStarts.push_back(at(bar * kEighthsPerBar));
    assignDampers(score, barStarts);
    return score;
}

}  // namespace musicbox

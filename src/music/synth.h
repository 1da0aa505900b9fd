// Music-box synthesiser for the background tune.
//
// A music box plucks steel tines on a comb. Each tine rings with a strong
// fundamental plus a few stiff-bar overtones that die away much faster, so a
// note starts bright and settles into an almost pure tone. The tune is
// rendered into a buffer exactly one loop long; any ringing past the end is
// wrapped onto the start, so the game can loop the file end-to-start without
// a seam.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace musicbox {

inline constexpr int kSampleRate = 44100;

// Overtone ratios of a steel bar, relative to its fundamental.
inline constexpr double kPartialRatios[] = {1.0, 2.756, 5.404, 8.933};

// Which part of the arrangement a pluck belongs to.
enum class Voice { Melody, Bass, Chord };

// One pluck of one tine.
struct Pluck {
    std::int64_t onset = 0;  // sample at which the pin releases the tine
    int midiNote = 0;        // 69 = A4 = 440 Hz
    double velocity = 1.0;   // 0..1
    // Sample at which a damper touches the tine again (the next pluck of the
    // same tine, or the end of the tune). Negative: rings out freely.
    std::int64_t dampAt = -1;
    Voice voice = Voice::Melody;
};

double midiToHz(int midiNote);

// Time constant (seconds) of the fundamental; lower tines ring longer.
double fundamentalDecaySeconds(double hz);

// Adds one pluck into `loop`, wrapping everything past the end onto the
// start. Overtones that would land at or above 0.45 * sample rate are left
// out, so nothing folds back as alias.
void addPluck(std::vector<double>& loop, const Pluck& pluck);

// As addPluck, into a part of a loop of `loopLength` samples: `part` holds
// the loop's samples from `from` on. The pluck is rung only as far as it
// reaches into the part, and adds to each sample there exactly what addPluck
// adds; plucks added in the same order give the same part as render().
void addPluckToPart(std::span<double> part, std::int64_t from, std::int64_t loopLength,
                    const Pluck& pluck);

// The arranged carol, as plucks inside one loop of `loopLength` samples.
struct Score {
    std::int64_t loopLength = 0;
    std::vector<Pluck> plucks;
};
Score jingleBells();

// Renders a score into a mono buffer exactly one loop long.
std::vector<double> render(const Score& score);

// A part of that loop rendered on its own: `size` samples from `from` on, exactly render()'s
// samples there (the rings that wrap round from the loop's end included).
std::vector<double> renderPart(const Score& score, std::int64_t from, std::int64_t size);
// The same into `part`, which starts zeroed: its size is the part's.
void renderPartInto(std::span<double> part, const Score& score, std::int64_t from);

// Scales to the given peak (in dBFS) and rounds to 16-bit samples.
std::vector<std::int16_t> toPcm16(std::span<const double> samples, double peakDbfs);

// toPcm16 one sample at a time: the samples' peak (the largest magnitude), the gain that takes
// that peak to peakDbfs on the 16-bit scale (0 for silence), and one sample scaled and rounded.
double peakOf(std::span<const double> samples);
double pcm16Gain(double peak, double peakDbfs);
std::int16_t pcm16Sample(double sample, double gain);

// A complete mono 16-bit PCM RIFF/WAVE file.
std::vector<std::uint8_t> encodeWav(std::span<const std::int16_t> samples, int sampleRate);

// The whole tune, ready to write to disk.
std::vector<std::uint8_t> renderTuneWav();

}  // namespace musicbox

// The tune for the web page: the same carol at half the rate in 8-bit mu-law, a quarter of the
// bytes, so that the page stays small.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "synth.hpp"

namespace musicbox {

inline constexpr int kWebSampleRate = kSampleRate / 2;

// Halves the rate of one loop: a low-pass filter below the new Nyquist frequency, wrapping round
// the loop's end so that the halved loop has no seam either, then every second sample.
std::vector<double> halveRate(std::span<const double> loop);

// G.711 mu-law: a 16-bit sample as 8 bits, and back.
std::uint8_t toMuLaw(std::int16_t sample);
std::int16_t fromMuLaw(std::uint8_t code);

// A complete mono mu-law RIFF/WAVE file (format 7).
std::vector<std::uint8_t> encodeMuLawWav(std::span<const std::int16_t> samples, int sampleRate);

// The whole tune for the page.
std::vector<std::uint8_t> renderWebTuneWav();

}  // namespace musicbox

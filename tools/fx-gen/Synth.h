#pragma once

#include <cstdint>
#include <vector>

#include "Wav.h"

namespace fxgen {

enum class Wave { Sine, Square, Triangle, Bell, Metal, Noise };

// One voice of an effect: a wave whose pitch glides from freq0 to freq1, shaped by a linear
// attack and an exponential decay (decay 0 holds the level), with a short fade at its end so
// nothing clicks. For Noise the two frequencies are the cut-off of a low-pass filter.
struct Tone {
  Wave wave = Wave::Sine;
  double start = 0;
  double length = 0.1;
  double freq0 = 440;
  double freq1 = 440;
  double attack = 0.002;
  double decay = 0;
  double gain = 1;
};

// Mixes the tones and scales the result to a fixed peak.
Sound Render(const std::vector<Tone>& tones, int rate = 22050, std::uint64_t seed = 7);

// Scales a sound to the shared peak level, trims silence at both ends and fades its edges.
void Finish(Sound& sound);

}  // namespace fxgen

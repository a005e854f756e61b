/*
 * Turns lists of tones into samples: Render lets AddTone add each tone to one shared mix, then
 * scales the whole mix to kPeak. For each sample, AddTone takes a wave value from Oscillator, a
 * partial table or NoiseSource and multiplies it by Envelope. Finish works on a complete sound
 * from whatever source, and trims, rescales and fades it in that order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace fxgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr float kPeak = 0.8f;  // about -2 dBFS, the same for every clip
// In seconds, for the end of each tone and both edges of a finished clip: 88 samples at rate
// 22050.
constexpr double kEdgeFade = 0.004;

// Inharmonic partials (ratio, relative level, relative decay speed) of struck sounds.
struct Partial {
  double ratio, level, decaySpeed;
};
constexpr Partial kBell[] = {{1, 1, 1}, {2.76, 0.5, 1.8}, {5.40, 0.25, 2.6}, {8.93, 0.12, 3.5}};
constexpr Partial kMetal[] = {{1, 1, 1}, {2.41, 0.6, 1.5}, {3.87, 0.4, 2.2}, {6.12, 0.3, 3.0}};

double Envelope(const Tone& t, double local, double decayScale) {
  double a = local < t.attack ? local / t.attack : 1.0;
  // Falls to 1/e at decay / decayScale seconds after the attack: decay 0.5 with scale 2.5 gives
  // 0.2 s.
  if (t.decay > 0 && local > t.attack) a *= std::exp(-(local - t.attack) * decayScale / t.decay);
  const double toEnd = t.length - local;
  if (toEnd < kEdgeFade) a *= std::max(0.0, toEnd / kEdgeFade);
  return a;
}

double Oscillator(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Square:
      return p < 0.5 ? 0.6 : -0.6;
    case Wave::Triangle:
      return 4 * std::abs(p - 0.5) - 1;
    default:
      return std::sin(kTwoPi * p);
  }
}

struct NoiseSource {
  // Must not start at zero: the shifts and xors would keep it there.
  std::uint64_t state;
  double low = 0;
  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }
};

void AddTone(std::vector<float>& mix, const Tone& t, int rate, NoiseSource& noise) {
  const auto first = static_cast<std::size_t>(t.start * rate);
  const auto count = static_cast<std::size_t>(t.length * rate);
  if (mix.size() < first + count) mix.resize(first + count, 0.0f);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double local = static_cast<double>(i) / rate;
    const double f = t.freq0 + (t.freq1 - t.freq0) * (local / t.length);
    double v = 0;
    if (t.wave == Wave::Noise) {
      // One-pole low-pass step: a cut-off of 1000 at rate 22050 gives about 0.25, so the output
      // moves a quarter of the way to each new noise value.
      const double k = 1 - std::exp(-kTwoPi * f / rate);
      noise.low += k * (noise.Next() - noise.low);
      v = noise.low * Envelope(t, local, 1);
    } else if (t.wave == Wave::Bell || t.wave == Wave::Metal) {
      for (const auto& p : (t.wave == Wave::Bell ? std::span<const Partial>(kBell)
                                                 : std::span<const Partial>(kMetal))) {
        v += p.level * std::sin(kTwoPi * phase * p.ratio) * Envelope(t, local, p.decaySpeed);
      }
      v *= 0.5;
    } else {
      v = Oscillator(t.wave, phase) * Envelope(t, local, 1);
    }
    // Summing f / rate keeps the wave continuous while the pitch glides; multiplying f by local
    // instead would overshoot the glide.
    phase += f / rate;
    mix[first + i] += static_cast<float>(v * t.gain);
  }
}

void Normalize(std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return;
  for (float& v : s) v *= kPeak / peak;
}

}  // namespace

Sound Render(const std::vector<Tone>& tones, int rate, std::uint64_t seed) {
  Sound out{rate, {}};
  NoiseSource noise{seed};
  for (const auto& t : tones) AddTone(out.samples, t, rate, noise);
  Normalize(out.samples);
  return out;
}

void Finish(Sound& sound) {
  auto& s = sound.samples;
  constexpr float kSilence = 0.01f;
  const auto loud = [](float v) { return std::abs(v) > kSilence; };
  const auto begin = std::find_if(s.begin(), s.end(), loud);
  // base() points just past the last loud sample. With no loud sample, begin is s.end() and this
  // is s.begin(), so the test below clears the sound.
  const auto end = std::find_if(s.rbegin(), s.rend(), loud).base();
  if (begin >= end) {
    s.clear();
    return;
  }
  s = std::vector<float>(begin, end);
  Normalize(s);
  // Half the length is the cap, so the two ramps never overlap in a very short clip.
  const auto fade = std::min(s.size() / 2, static_cast<std::size_t>(kEdgeFade * sound.rate));
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

}  // namespace fxgen

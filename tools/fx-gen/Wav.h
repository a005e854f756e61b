#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fxgen {

// Mono samples in [-1, 1] at one rate.
struct Sound {
  int rate = 22050;
  std::vector<float> samples;
};

// 16-bit PCM mono WAV.
bool WriteWav(const std::string& path, const Sound& sound);
// Reads 16-bit PCM WAV (the first channel); nothing for any other layout.
std::optional<Sound> ReadWav(const std::string& path);

}  // namespace fxgen

#pragma once

#include <string_view>
#include <vector>

#include "Synth.h"

namespace fxgen {

// How one effect is made: tones to mix, or a line for the speech synthesizer (with tones as
// the stand-in when no synthesizer is installed).
struct Recipe {
  std::string_view name;
  std::vector<Tone> tones;
  std::string_view speech;  // empty: a synthesized effect
};

const std::vector<Recipe>& Recipes();

// The menu and table music: a calm loop of four chords, twice, made at a low rate.
struct MusicRecipe {
  std::string_view name;
  std::vector<Tone> tones;
  int rate;
};
MusicRecipe BackgroundMusic();

}  // namespace fxgen

/*
 * Describes the game's sounds as data: each is a list of tones with a start, a length, a pitch at
 * both ends, an envelope and a gain. Small helpers build single tones or note sequences, Recipes()
 * gathers the effects in a table, and BackgroundMusic() computes its tones in loops. Nothing is
 * rendered here.
 */
#include "Recipes.h"

namespace fxgen {
namespace {

// Note pitches in hertz. An octave up doubles the value, so notes outside the list are written as
// products: A5 * 2 is 1760, A4 / 2 is 220.
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00;
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.00, C6 = 1046.50, E6 = 1318.51;
constexpr double G6 = 1567.98;

Tone Blip(double start, double length, double freq, double decay, Wave w = Wave::Sine,
          double gain = 1) {
  return {w, start, length, freq, freq, 0.002, decay, gain};
}
Tone Glide(double start, double length, double f0, double f1, double decay, Wave w = Wave::Sine,
           double gain = 1) {
  return {w, start, length, f0, f1, 0.002, decay, gain};
}
// A swoosh: filtered noise that swells and fades, its colour moving from f0 to f1.
Tone Swoosh(double start, double length, double f0, double f1, double gain = 1) {
  // Rise and decay scale with the length, so a swoosh keeps its shape: 0.2 s gives 0.08 and 0.05.
  return {Wave::Noise, start, length, f0, f1, length * 0.4, length * 0.25, gain};
}
// Notes of equal length one after another.
std::vector<Tone> Melody(std::initializer_list<double> notes, double step, double hold,
                         Wave w = Wave::Triangle) {
  // step is the distance between starts and hold how long a note sounds, so a hold above step
  // overlaps the notes. LevelLose starts at 0, 0.22, 0.44 and 0.66 and ends at 0.98 s.
  std::vector<Tone> out;
  double at = 0;
  for (double f : notes) {
    out.push_back({w, at, hold, f, f, 0.005, hold * 0.5, 1});
    at += step;
  }
  return out;
}
// Start times are not shifted, so b must already be placed. In LevelWin the bell starts at 0.36,
// three steps of 0.12, right where a fourth note would.
std::vector<Tone> Join(std::vector<Tone> a, const std::vector<Tone>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

const std::vector<Recipe>& Recipes() {
  // Built on the first call and kept, so the returned reference stays valid. The third field holds
  // the words of a voice line and is empty for other sounds.
  static const std::vector<Recipe> recipes = {
      {"ButtonTap", {Blip(0, 0.05, 1400, 0.012), Swoosh(0, 0.01, 6000, 3000, 0.3)}, {}},
      {"ClickOne", {Blip(0, 0.03, 950, 0.008, Wave::Square)}, {}},
      {"ClickSharp", {Blip(0, 0.025, 2600, 0.005), Swoosh(0, 0.012, 9000, 7000, 0.6)}, {}},
      {"ClickSoft", {Blip(0, 0.05, 620, 0.015)}, {}},
      {"ClickSoftLong", {Glide(0, 0.14, 640, 520, 0.05)}, {}},
      {"ClickTwo", {Blip(0, 0.03, 1000, 0.008), Blip(0.07, 0.03, 1250, 0.008)}, {}},
      {"CoinJingle",
       {Blip(0, 0.35, G6, 0.12, Wave::Metal), Blip(0.08, 0.35, C6 * 2, 0.12, Wave::Metal),
        Blip(0.16, 0.5, E6 * 2, 0.18, Wave::Metal)},
       {}},
      {"CoinSlide",
       {Swoosh(0, 0.22, 2500, 5000, 0.7), Blip(0.18, 0.3, 2400, 0.1, Wave::Metal)},
       {}},
      {"CoinTick", {Blip(0, 0.08, 3100, 0.02, Wave::Metal)}, {}},
      {"Ding", {Blip(0, 0.9, A5 * 2, 0.3, Wave::Bell)}, {}},
      {"LevelLose", Melody({G4, F4, D4, C4}, 0.22, 0.32), {}},
      {"LevelWin",
       Join(Melody({C5, E5, G5}, 0.12, 0.16), {Blip(0.36, 0.6, C6, 0.25, Wave::Bell)}),
       {}},
      {"MessagePing",
       {Blip(0, 0.15, E6, 0.06, Wave::Bell), Blip(0.09, 0.3, G6, 0.1, Wave::Bell)},
       {}},
      {"Slide", {Swoosh(0, 0.18, 1200, 3500)}, {}},
      {"SlideFour", {Swoosh(0, 0.26, 900, 2600)}, {}},
      {"SlideOne", {Swoosh(0, 0.12, 2000, 4500)}, {}},
      {"SlideSoft", {Swoosh(0, 0.2, 500, 1400, 0.8)}, {}},
      {"SlideThree", {Swoosh(0, 0.22, 1500, 3000)}, {}},
      {"SlideTwo", {Swoosh(0, 0.15, 2400, 4000)}, {}},
      {"StockPileComplete",
       {Blip(0, 0.7, C5, 0.3, Wave::Bell, 0.7), Blip(0.06, 0.7, E5, 0.3, Wave::Bell, 0.7),
        Blip(0.12, 0.8, G5, 0.35, Wave::Bell, 0.7), Blip(0.18, 0.9, C6, 0.4, Wave::Bell, 0.7)},
       {}},
      {"VioceTutTurnEnd", Melody({E5, C5}, 0.18, 0.25), "Your turn is over"},
      {"VoiceItsYourTurn", Melody({C5, E5, G5}, 0.14, 0.2), "It's your turn"},
      {"VoiceLetsPlay", Melody({G4, C5}, 0.16, 0.22), "Let's play!"},
      {"VoiceYouLostTheGame", Melody({E4, D4, C4, A4 / 2}, 0.18, 0.25), "You lost the game"},
      {"VoiceYouWon", Melody({C5, G5, C6}, 0.14, 0.3), "You won!"},
  };
  return recipes;
}

MusicRecipe BackgroundMusic() {
  // C, A minor, F, G at 96 beats a minute; each chord lasts one bar of four beats.
  constexpr double beat = 60.0 / 96;
  const double chords[4][3] = {{C4, E4, G4}, {A4, C5, E5}, {F4, A4, C5}, {G4, 493.88, D4 * 2}};
  // A4 is halved twice, which keeps the bass between 110 and 196 Hz.
  const double roots[4] = {C4 / 2, A4 / 4, F4 / 2, G4 / 2};
  std::vector<Tone> tones;
  // A beat is 0.625 s and a bar 2.5 s, so the four chords play twice in 20 s. The last pluck
  // starts at 19.6875 and runs 0.3125 s beyond that.
  for (int bar = 0; bar < 8; ++bar) {
    const auto& chord = chords[bar % 4];
    const double at = bar * 4 * beat;
    for (double f : chord) {
      tones.push_back({Wave::Triangle, at, 4 * beat, f, f, 0.3, 0, 0.16});  // pad
    }
    tones.push_back({Wave::Sine, at, 4 * beat, roots[bar % 4], roots[bar % 4], 0.02, 1.6, 0.5});
    for (int step = 0; step < 8; ++step) {  // plucked eighths over the chord
      // Bar 0 takes chord notes 0, 2, 1, 0, 2, 1, 0, 2, with steps 3 and 7 an octave higher.
      // Adding bar shifts the start, so bar 4 repeats the chord of bar 0 but begins on note 1.
      const double f = chord[(step * 2 + bar) % 3] * (step % 4 == 3 ? 2 : 1);
      tones.push_back({Wave::Bell, at + step * beat / 2, beat, f, f, 0.003, 0.25, 0.22});
    }
  }
  return {"BackgroundMusic", tones, 11025};
}

}  // namespace fxgen

// Writes the game's sound as WAV files: velmora-fx-gen [assets-folder] (default assets) makes
// FX/<name>.wav for every effect and Music/BackgroundMusic.wav.
// Effects are synthesized; the spoken lines come from espeak-ng when it is installed, else a
// short melody stands in for them.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Recipes.h"
#include "core/AudioClips.h"

extern char** environ;

namespace {

// Runs a program with fixed arguments, no shell; true when it exits with 0.
bool Run(std::vector<std::string> args) {
  // The pointers lead into the strings of args, which is taken by value because the spawn call
  // wants writable char pointers. A null pointer has to end the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // WEXITSTATUS has a meaning only after a normal exit, so a program killed by a signal counts as
  // failed.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives nothing both when the program fails and when ReadWav does not accept its output; the
// caller treats the two alike.
std::optional<fxgen::Sound> Speak(std::string_view line, const std::filesystem::path& scratch) {
  const std::string tmp = (scratch / "speech.wav").string();
  if (!Run({"espeak-ng", "-v", "en-us", "-s", "150", "-p", "55", "-w", tmp, std::string(line)})) {
    return std::nullopt;
  }
  auto sound = fxgen::ReadWav(tmp);
  std::filesystem::remove(tmp);
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path assets = argc > 1 ? argv[1] : "assets";
  const std::filesystem::path out = assets / "FX";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(assets / "Music");
  int failures = 0;
  for (const auto& member : enums::kTable<AudioClips>.declared) {
    const std::string_view name = member.name;
    const fxgen::Recipe* recipe = nullptr;
    // The search does not stop at a match, so the last of several recipes with the same name would
    // win.
    for (const auto& r : fxgen::Recipes()) {
      if (r.name == name) recipe = &r;
    }
    if (!recipe) {
      std::cerr << "fx-gen: no recipe for " << name << "\n";
      ++failures;
      continue;
    }
    std::optional<fxgen::Sound> sound;
    if (!recipe->speech.empty()) {
      sound = Speak(recipe->speech, out);
      if (!sound) std::cerr << "fx-gen: espeak-ng missing, a melody stands in for " << name << "\n";
    }
    // Reached without a sound by plain effects and by speech that failed, so a spoken recipe needs
    // tones too.
    if (!sound) sound = fxgen::Render(recipe->tones);
    fxgen::Finish(*sound);
    const auto path = out / (std::string(name) + ".wav");
    // Finish empties a clip that is quiet throughout. That counts as a failure and writes no file,
    // but the loop goes on with the other clips.
    if (sound->samples.empty() || !fxgen::WriteWav(path.string(), *sound)) {
      std::cerr << "fx-gen: could not write " << path << "\n";
      ++failures;
      continue;
    }
    // Multiplying before the integer division keeps the fraction of a second: 11025 samples at
    // 22050 give 500 ms, not 0.
    std::cout << path.string() << "  " << sound->samples.size() * 1000 / sound->rate << " ms\n";
  }
  const auto music = fxgen::BackgroundMusic();
  auto song = fxgen::Render(music.tones, music.rate);
  fxgen::Finish(song);
  const auto songPath = assets / "Music" / (std::string(music.name) + ".wav");
  if (!fxgen::WriteWav(songPath.string(), song)) {
    std::cerr << "fx-gen: could not write " << songPath << "\n";
    ++failures;
  } else {
    std::cout << songPath.string() << "  " << song.samples.size() * 1000 / song.rate << " ms\n";
  }
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Command line of the game and the engine's programs.
struct AppOptions {
  bool headless = false;   // no window, no audio device; frames run as fast as they can
  int frames = -1;         // quit after this many frames (-1: run until asked to quit)
  std::string screenshot;  // write the last frame here as a PNG
  int width = 1280, height = 720;
  std::uint64_t seed = 0;  // 0: from the clock
  bool help = false;
};

// Reads --headless, --frames N, --screenshot PATH, --size WxH, --seed N and --help. Returns
// nullopt with `error` set for anything it does not understand.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error);
std::string AppUsage(const std::string& program);

}  // namespace platform

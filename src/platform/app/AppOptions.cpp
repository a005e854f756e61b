/*
 * Turns argv into an AppOptions and builds the usage text. ParseAppOptions walks the arguments
 * once, left to right, and fills a local struct that it returns only when every argument was
 * understood, so a caller never sees half-read options. An option given twice keeps its last
 * value.
 */
#include "platform/app/AppOptions.h"

#include <charconv>
#include <string_view>

#include "platform/AssetFolder.h"

namespace platform {

namespace {
template <class T>
bool ParseNumber(std::string_view s, T& out, T min, T max) {
  T v{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be one number in range: for "12x" from_chars stops at the x, ptr is short
  // of the end and the call fails with out untouched.
  if (ec != std::errc() || ptr != s.data() + s.size() || v < min || v > max) return false;
  out = v;
  return true;
}
}  // namespace

std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      // Stepping i here makes the loop pass over the value, so it is not read again as an option.
      return std::string_view(argv[++i]);
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--frames") {
      auto v = value();
      if (!v || !ParseNumber(*v, o.frames, 0, 100000000))
        return error = "--frames needs a count", std::nullopt;
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return error = "--screenshot needs a file name", std::nullopt;
      o.screenshot = std::string(*v);
    } else if (arg == "--size") {
      auto v = value();
      auto x = v ? v->find('x') : std::string_view::npos;
      // A missing value also ends up as npos, so v is not dereferenced then. "800x600" splits at 3
      // into 800 and 600; "800x" fails on the empty height.
      if (x == std::string_view::npos || !ParseNumber(v->substr(0, x), o.width, 16, 8192) ||
          !ParseNumber(v->substr(x + 1), o.height, 16, 8192)) {
        return error = "--size needs WIDTHxHEIGHT", std::nullopt;
      }
    } else if (arg == "--seed") {
      auto v = value();
      if (!v || !ParseNumber<std::uint64_t>(*v, o.seed, 0, UINT64_MAX))
        return error = "--seed needs a number", std::nullopt;
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  return o;
}

std::string AppUsage(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--frames N] [--screenshot FILE.png] [--size WxH] [--seed N]\n"
         "  --headless     run without a window or sound device (CI, servers)\n"
         "  --frames N     quit after N frames\n"
         "  --screenshot   write the last frame to a PNG\n"
         "data files: " +
         AssetFolder() + " (VELMORA_ASSETS_DIR chooses another)\n";
}

}  // namespace platform

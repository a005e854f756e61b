/*
 * Fills numbered placeholders in message patterns in a single left-to-right pass, and wraps a
 * player's name and a localized text into the phase-completed toast.
 */
#include "match/Text.h"

#include "core/Game.h"

namespace Velmora::detail {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      std::size_t close = pattern.find('}', i);
      // With one argument "7", "{0}" becomes "7", while "{}", "{x}", "{1}" and an unclosed brace
      // fall through and are copied as written. Inserted text isn't scanned again, so braces
      // inside an argument survive.
      if (close != std::string_view::npos && close > i + 1) {
        std::size_t index = 0;
        bool digits = true;
        for (std::size_t j = i + 1; j < close; ++j) {
          if (pattern[j] < '0' || pattern[j] > '9') {
            digits = false;
            break;
          }
          index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
        }
        if (digits && index < args.size()) {
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace Velmora::detail

namespace Velmora {

std::string CompletedPhaseText(std::string_view playerName) {
  return "*** " + std::string(playerName) + " " + Game::GetLocTxt(LKeys::COMPLETEDPHASE) + " ***";
}

}  // namespace Velmora

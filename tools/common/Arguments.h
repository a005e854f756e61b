#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The values the command-line programs take.
namespace tools {

// A whole number and nothing else.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A whole number from `low` to `high` into `out`; false, `out` as it was, for anything else.
template <class T>
bool ParseNumberIn(std::string_view text, T low, T high, T& out) {
  const auto value = ParseNumber<T>(text);
  if (!value || *value < low || *value > high) return false;
  out = *value;
  return true;
}

// WIDTHxHEIGHT, each side from 320 by 240 up to 8192.
inline bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto w = ParseNumber<int>(text.substr(0, x));
  auto h = ParseNumber<int>(text.substr(x + 1));
  if (!w || !h || *w < 320 || *h < 240 || *w > 8192 || *h > 8192) return false;
  width = *w;
  height = *h;
  return true;
}

// --seats, --seed and --matches, which every program that plays matches takes, into the fields
// of those names. Nothing for another name; else an error text, empty when the value is sound.
template <class Options>
std::optional<std::string> ParseMatchOption(std::string_view name, std::string_view value,
                                            Options& o) {
  if (name == "--seats")
    return ParseNumberIn(value, 2, 4, o.seats) ? "" : "--seats needs 2, 3 or 4";
  if (name == "--seed") {
    return ParseNumberIn<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max(), o.seed)
               ? ""
               : "--seed needs a whole number";
  }
  if (name == "--matches") {
    return ParseNumberIn(value, 1, std::numeric_limits<int>::max(), o.matches)
               ? ""
               : "--matches needs a whole number of at least 1";
  }
  return std::nullopt;
}

}  // namespace tools

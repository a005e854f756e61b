#include "core/Utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {

namespace {
// Where the run of ASCII from i ends, eight bytes at a time: a match record is nearly all ASCII
// and is checked whole on every receipt.
std::size_t SkipAscii(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & kHighBits) break;
  }
  return i;
}

// Length of the well-formed sequence at text[i], or 0 when it is malformed.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

std::size_t Step(std::string_view text, std::size_t i) {
  std::size_t n = SequenceAt(text, i);
  return n ? n : 1;
}
}  // namespace

bool IsValid(std::string_view text) {
  for (std::size_t i = SkipAscii(text, 0); i < text.size(); i = SkipAscii(text, i)) {
    std::size_t n = SequenceAt(text, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

std::size_t Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += Step(text, i)) ++count;
  return count;
}

std::string_view Prefix(std::string_view text, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size() && count < maxChars; ++count) i += Step(text, i);
  return text.substr(0, i);
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 0x20);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00F7 (division sign) has no capital; U+00FF's is outside this block.
      auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
        next = static_cast<unsigned char>(next - 0x20);
      ++i;
    }
  }
  return out;
}

}  // namespace utf8

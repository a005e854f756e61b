// Rich-text markup comes from chat and player names: parsing any bytes must not crash, and
// escaped text must always read back as exactly what was escaped.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/RichText.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const TextSpan& s : ParseRichText(input, 24, Color::white())) {
    if (!(s.size >= 0 && s.size <= 10000)) std::abort();
  }
  std::string shown;
  for (const TextSpan& s : ParseRichText(EscapeRichText(input), 24, Color::white())) {
    if (s.kind == TextSpan::Kind::Sprite || s.size != 24 || s.bold) std::abort();
    shown += s.kind == TextSpan::Kind::LineBreak ? std::string("\n") : s.text;
  }
  if (shown != input) std::abort();
  return 0;
}

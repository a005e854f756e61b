#include <gtest/gtest.h>

#include <string>

#include "core/Utf8.h"

namespace {

// Each sequence is tried at every offset around the eight-byte steps the check takes over ASCII,
// so a fault hidden by a word boundary shows.
TEST(Utf8Test, IsValidWhereverTheSequenceFalls) {
  struct Case {
    const char* name;
    std::string sequence;
    bool valid;
  };
  const Case cases[] = {
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x83\x8F", true},
      {"stray continuation", "\x80", false},
      {"overlong", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short", "\xE2\x82", false},
      {"lead then ASCII", "\xC3(", false},
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 9}) {
        const std::string text = std::string(before, 'a') + c.sequence + std::string(after, 'b');
        EXPECT_EQ(utf8::IsValid(text), c.valid) << c.name << " after " << before << " bytes";
      }
    }
  }
  EXPECT_TRUE(utf8::IsValid(""));
  EXPECT_TRUE(utf8::IsValid(std::string(64, 'x')));
}

}  // namespace

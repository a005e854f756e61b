/*
 * Feeds markup to the rich text parser and compares the resulting spans with a compact text form.
 * Describe turns a span list into one string, so an expected result fits in a table row. The
 * second test sends escaped text through the same parser and checks that it comes back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

using namespace platform;

namespace {
// Joins spans with "|" and notes what differs from the tests' base style: "<size=50%>small" at
// base size 10 becomes "small@5". Size 10, white and the default alignment leave no mark.
std::string Describe(const std::vector<TextSpan>& spans) {
  std::string out;
  for (auto& s : spans) {
    if (!out.empty()) out += "|";
    if (s.kind == TextSpan::Kind::LineBreak) out += "BR";
    if (s.kind == TextSpan::Kind::Sprite) out += "sprite" + std::to_string(s.sprite);
    if (s.kind == TextSpan::Kind::Text) out += s.text;
    if (s.size != 10) out += "@" + std::to_string(static_cast<int>(s.size));
    if (s.color == Color(1, 0, 0)) out += "#red";
    if (s.color == Color(0, 1, 0)) out += "#green";
    if (s.bold) out += "!b";
    if (s.align == HorizontalAlign::Right) out += "<right";
    if (s.align == HorizontalAlign::Left) out += "<left";
  }
  return out;
}
}  // namespace

TEST(RichText, TagsTheGameUses) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"<size=100><sprite=3>", "sprite3@100"},
      {"\n<align=\"right\" ><color=\"white\">hi", "BR|hi<right"},
      {"\n<align=\"left\" ><color=\"red\">Ann: <color=\"green\">yo", "BR|Ann: #red<left|yo#green"},
      {"<b>bold</b> <size=50%>small</size>", "bold!b| |small@5"},
      {"<color=#FF0000>r</color>x", "r#red|x"},
      {"a<br>b", "a|BR|b"},
      // Unknown or broken tags show as written.
      {"<wobble>x", "<wobble>x"},
      {"<size=big>x", "<size=big>x"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"<noparse><b></noparse>", "<b>"},
  };
  for (auto& [markup, expected] : cases) {
    SCOPED_TRACE(markup);
    EXPECT_EQ(Describe(ParseRichText(markup, 10, Color::white())), expected);
  }
}

TEST(RichText, EscapedOutsideTextShowsLiterally) {
  const char* hostile[] = {"<size=400>BIG", "</noparse><color=red>x", "<sprite=1>", "a<noparse>b",
                           "<<b>>"};
  for (const char* text : hostile) {
    SCOPED_TRACE(text);
    // The green wrapper exposes leaks: a tag that took effect inside the escaped text would change
    // a span's kind, size or colour.
    std::string markup = "<color=green>" + EscapeRichText(text) + "</color> end";
    auto spans = ParseRichText(markup, 10, Color::white());
    std::string shown;
    for (auto& s : spans) {
      EXPECT_EQ(s.kind, TextSpan::Kind::Text);
      EXPECT_EQ(s.size, 10);
      // The tail follows the closing tag, so it must be a span of its own and is exempt from the
      // green check.
      if (s.text != " end") {
        EXPECT_EQ(s.color, Color(0, 1, 0));
      }
      shown += s.text;
    }
    EXPECT_EQ(shown, std::string(text) + " end");
  }
  EXPECT_EQ(StripRichText("<b>a</b><size=3>b</size>"), "ab");
}

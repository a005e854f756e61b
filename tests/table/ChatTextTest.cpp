/*
 * Takes ChatText through both directions of a chat message. Typed text is cleaned and packed into
 * a JSON record; received text is decoded into a Line and turned into rich-text markup. Where the
 * display matters, the markup goes through the platform's own parser by way of Drawn, so a test
 * compares what a reader would see and not how the tags were escaped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/RichText.h"
#include "table/ChatText.h"

namespace Velmora::Testing {
namespace {

// What a line's markup draws, as plain text: tags a player typed must come back as typed.
std::string Drawn(const std::string& markup) {
  std::string out;
  // Size 20 and white merely satisfy the parser; neither reaches the result. A real sprite comes
  // out as "[sprite3]", which keeps it apart from a typed "<sprite=3>" that is drawn as letters.
  for (const auto& span : platform::ParseRichText(markup, 20, platform::Color::white())) {
    if (span.kind == platform::TextSpan::Kind::Text) out += span.text;
    if (span.kind == platform::TextSpan::Kind::Sprite)
      out += "[sprite" + std::to_string(span.sprite) + "]";
  }
  return out;
}

struct TypedCase {
  const char* typed;
  // nullopt means the text is refused altogether, which differs from sending an empty string.
  std::optional<std::string> sent;
};

TEST(ChatText, TypedTextIsTrimmedKeptToAsciiAndRefusedWhenNothingIsLeft) {
  const TypedCase cases[] = {
      {"", std::nullopt},
      {"   \t ", std::nullopt},
      {"\xC3\xA9\xC3\xA0\xC3\xBC", std::nullopt},          // only accented letters
      {"\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", std::nullopt},  // only emoji
      {"  hi there  ", "hi there"},
      {"caf\xC3\xA9 ol\xC3\xA9", "caf ol"},  // each removed, blanks stay
      {"a \xC3\xA9 b", "a  b"},
      {"line\none\ttab", "line one tab"},  // controls would break the line
      {"say \"hi\" \\o/ <b>", "say \"hi\" \\o/ <b>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChatText::CleanFreeText(c.typed), c.sent) << c.typed;
  }
  // 10,240 characters go in; the text is cut to the limit, not refused. The ASSERT guards the
  // dereference below it.
  const auto long_text = ChatText::CleanFreeText(std::string(10 * 1024, 'x'));
  ASSERT_TRUE(long_text);
  EXPECT_EQ(long_text->size(), ChatText::kMaxTypedChars);
}

TEST(ChatText, AFreeTextRecordIsJsonThatComesBackExactlyAsTyped) {
  // The samples hold what could break either layer: quotes, backslashes and braces for the JSON,
  // tags for the markup. "</noparse>" would end a noparse block early if the markup merely wrapped
  // the text in one.
  for (const std::string text : {"plain", "\"quoted\" and \\back\\slashes\\",
                                 "}{\",:", "<color=red>red</color><sprite=1>", "</noparse><b>x"}) {
    const std::string record = ChatText::FreeTextMessage("Ann \"the\" \\ <b>", text);
    const auto parsed = nlohmann::json::parse(record);
    EXPECT_EQ(parsed.at("name"), "Ann \"the\" \\ <b>");
    EXPECT_EQ(parsed.at("message"), text);
    const ChatText::Line line = ChatText::Decode(record);
    EXPECT_EQ(line.text, text);
    EXPECT_EQ(Drawn(ChatText::Markup(line)), text) << "shown as typed, no markup of its own";
  }
}

struct ReceivedCase {
  const char* name;
  std::string received;
  std::string drawn;
};

TEST(ChatText, ReceivedTextsShowAsTheirKind) {
  // A smiley counts as one only when its sprite exists and nothing follows it:
  // "<size=100><sprite=3>" draws a sprite, while sprite 99 or a trailing " <b>x</b>" makes the
  // whole text plain letters.
  const ReceivedCase cases[] = {
      {"preset", "Good luck!", "Good luck!"},
      {"smiley", ChatText::SmileyMessage(3), "[sprite3]"},
      {"smiley out of range", "<size=100><sprite=99>", "<size=100><sprite=99>"},
      {"smiley with more", "<size=100><sprite=2> <b>x</b>", "<size=100><sprite=2> <b>x</b>"},
      {"an older device's record", "{ name : Bob,message :\"well played\"}", "well played"},
      {"rich tags", "<size=200><color=#ff0000>BIG", "<size=200><color=#ff0000>BIG"},
      {"line breaks", "one\ntwo\rthree", "one two three"},
      {"record without a message", "{\"name\":\"x\"}", "{\"name\":\"x\"}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Drawn(ChatText::Markup(ChatText::Decode(c.received))), c.drawn) << c.name;
  }
  EXPECT_EQ(ChatText::SmileyMessage(3), "<size=100><sprite=3>");
}

TEST(ChatText, AHugeReceivedTextIsCutAndStaysValidText) {
  std::string huge;
  // 5000 letters of two bytes make 10,000 bytes. The limit counts letters, so the kept text is
  // twice kMaxShownChars in bytes and no letter is split.
  for (int i = 0; i < 5000; ++i) huge += "\xC3\xA9";  // 10 KB of two-byte letters
  const ChatText::Line line = ChatText::Decode(ChatText::FreeTextMessage("x", huge));
  EXPECT_EQ(line.text.size(), ChatText::kMaxShownChars * 2) << "cut between letters";
}

}  // namespace
}  // namespace Velmora::Testing

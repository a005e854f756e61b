/*
 * Turns typed text and smileys into chat messages and received messages back into displayable
 * lines. Sending goes through CleanFreeText and then FreeTextMessage, or through SmileyMessage;
 * receiving goes through Decode and then Markup. Decode yields plain text or a checked smiley
 * index, and Markup does the escaping, so a decoded text must pass through it before it reaches a
 * rich-text label.
 */
#include "table/ChatText.h"

#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "core/Utf8.h"
#include "platform/RelaxedJson.h"
#include "platform/ui/RichText.h"

namespace Velmora::ChatText {
namespace {

constexpr std::string_view kSmileyHead = "<size=100><sprite=";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<int> SmileyIndex(std::string_view text) {
  // Requires the exact head, at least one character after it and a closing bracket.
  if (text.size() <= kSmileyHead.size() + 1 || text.substr(0, kSmileyHead.size()) != kSmileyHead ||
      text.back() != '>') {
    return std::nullopt;
  }
  std::string_view digits = text.substr(kSmileyHead.size());
  digits.remove_suffix(1);
  int index = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The number must fill the whole space: "3" passes, "3x" stops early and is refused. "-1" parses
  // but fails the range check below.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (index < 0 || index >= kSmileyCount) return std::nullopt;
  return index;
}

}  // namespace

std::optional<std::string> CleanFreeText(std::string_view typed) {
  std::string ascii;
  for (char c : Trim(typed)) {
    if (static_cast<unsigned char>(c) < 0x80) ascii += c;
  }
  // Control characters would break the line they arrive on.
  for (char& c : ascii) {
    if (std::iscntrl(static_cast<unsigned char>(c))) c = ' ';
  }
  // Trimmed again because dropped characters and replaced controls can leave new spaces at the
  // ends. The cut counts bytes, which equal characters in ASCII.
  std::string_view kept = Trim(ascii);
  if (kept.empty()) return std::nullopt;
  return std::string(kept.substr(0, kMaxTypedChars));
}

std::string FreeTextMessage(const std::string& name, const std::string& text) {
  nlohmann::json record = {{"name", name}, {"message", text}};
  // The replace handler substitutes invalid UTF-8, for which dump would otherwise throw.
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The index isn't checked here; Decode recognises only 0 to kSmileyCount - 1 as a smiley.
std::string SmileyMessage(int index) {
  return std::string(kSmileyHead) + std::to_string(index) + ">";
}

Line Decode(std::string_view received) {
  if (auto smiley = SmileyIndex(received)) return {{}, *smiley};
  std::string text(received);
  if (auto message = platform::RelaxedMember(received, "message")) text = std::move(*message);
  for (char& c : text) {
    if (std::iscntrl(static_cast<unsigned char>(c))) c = ' ';
  }
  return {std::string(utf8::Prefix(text, kMaxShownChars)), -1};
}

std::string Markup(const Line& line) {
  // Rebuilt from the number alone, so the size tag of the sent form isn't shown.
  if (line.smiley >= 0) return "<sprite=" + std::to_string(line.smiley) + ">";
  return platform::EscapeRichText(line.text);
}

}  // namespace Velmora::ChatText

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The texts of the table chat: what a player's typing becomes on the wire, and what a received
// text shows as. Chat comes from other players: it is read as data, capped, and shown with every
// markup of its own neutralised.
namespace Velmora::ChatText {

inline constexpr std::size_t kMaxTypedChars = 120;  // what the input takes and sends
inline constexpr std::size_t kMaxShownChars = 160;  // what a received text shows at most
inline constexpr int kSmileyCount = 8;

// The typed text trimmed, with every run of characters outside ASCII removed and cut to
// kMaxTypedChars; nothing when that leaves it empty.
std::optional<std::string> CleanFreeText(std::string_view typed);
// The free-text record: {"name": ..., "message": ...}, built as JSON.
std::string FreeTextMessage(const std::string& name, const std::string& text);
// The smiley of that index as the chat sends it: "<size=100><sprite=N>".
std::string SmileyMessage(int index);

// A received text as it shows: the message of a free-text record, a smiley, or the text itself
// (a preset phrase).
struct Line {
  std::string text;  // plain text, never markup
  int smiley = -1;   // a smiley's index, or -1
};
Line Decode(std::string_view received);
// The line as rich text: the text escaped, a smiley as its sprite.
std::string Markup(const Line& line);

}  // namespace Velmora::ChatText

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

enum class HorizontalAlign { Left, Center, Right };

// One piece of styled text, a sprite, or a line break, in reading order.
struct TextSpan {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;  // UTF-8, Text only
  float size = 0;
  Color color;
  bool bold = false;
  int sprite = -1;                       // index into the label's sprite list
  std::optional<HorizontalAlign> align;  // set where an align tag starts a new paragraph style
};

// Rich-text markup: <size=N> (also N%), <color=#RRGGBB[AA]> or <color="name">, <b>, <sprite=N>,
// <align="left|center|right">, <br>, the matching closing tags, and <noparse>...</noparse>
// for literal text. Quotes and spaces around values are optional. An unknown or malformed tag
// is shown as it is written.
std::vector<TextSpan> ParseRichText(std::string_view markup, float baseSize, Color baseColor,
                                    bool baseBold = false);
// Text that comes from outside (player names, chat) made safe to put into markup: every tag in
// it shows literally and nothing in it can change the text around it.
std::string EscapeRichText(std::string_view text);
// The text without any markup (what a screen reader or a log should see).
std::string StripRichText(std::string_view markup);

}  // namespace platform

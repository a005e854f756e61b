#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace platform {

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A laid-out piece of a line: a run of text in one style, or a sprite.
struct TextPiece {
  const TextSpan* span;
  std::string text;
  float x = 0, width = 0;
};
struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0, height = 0;
  HorizontalAlign align = HorizontalAlign::Left;
};

// A label: text in DejaVu Sans with optional rich-text markup. Text from outside (player names,
// chat) goes through SetUntrustedText or EscapeRichText, never straight into `text`.
class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 24;
  bool bold = false;
  bool richText = true;
  bool wrap = true;  // false: lines run past the right edge
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Sprites that <sprite=N> refers to.
  std::vector<const Sprite*> sprites;

  Text() { raycastTarget = false; }
  void SetUntrustedText(std::string_view outside) { text = EscapeRichText(outside); }

  // Lines as they are drawn at the given pixel scale (screen pixels per unit).
  std::vector<TextLine> Layout(float pixelScale, std::vector<TextSpan>& spans) const;
  // Size the text wants, unwrapped width and the height at the current width.
  float preferredWidth() const;
  float preferredHeight() const;

  void Paint(PaintContext& ctx) override;
};

}  // namespace platform

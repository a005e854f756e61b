/*
 * Breaks a label into lines of positioned pieces and draws them as textured quads. Layout turns
 * the text into spans, fills lines word by word and records each line's width and height; the
 * preferred sizes and Paint all use it. Pieces point into the span vector that the caller passes
 * in, so that vector must stay alive and unchanged while the lines are used. Fonts are measured at
 * device pixel size and divided back by the scale, so layout stays in local units.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
int PixelSize(float size, float scale) {
  // Never below one pixel, however small the size or scale.
  return std::max(1, static_cast<int>(std::lround(size * scale)));
}
FontStyle StyleOf(const TextSpan& s) {
  return s.bold ? FontStyle::Bold : FontStyle::Regular;
}

float Width(const TextSpan& span, std::string_view text, float scale) {
  if (span.kind == TextSpan::Kind::Sprite) return span.size;
  // At scale 1.5 a size of 14 is measured at 21 pixels; a result of 63 pixels is then 42 units.
  return Fonts::Shared().Measure(text, PixelSize(span.size, scale), StyleOf(span)).x / scale;
}

float LineHeightOf(const TextSpan& span, float scale) {
  return Fonts::Shared().LineHeight(PixelSize(span.size, scale), StyleOf(span)) / scale;
}
}  // namespace

std::vector<TextLine> Text::Layout(float scale, std::vector<TextSpan>& spans) const {
  // Zero, negative and NaN scales fall back to 1, since every measure divides by the scale.
  scale = scale > 0 ? scale : 1;
  spans = richText ? ParseRichText(text, fontSize, color, bold)
                   : std::vector<TextSpan>{TextSpan{TextSpan::Kind::Text, text, fontSize, color,
                                                    bold, -1, std::nullopt}};
  if (!richText) {
    // Plain text still breaks lines.
    std::string all = std::move(spans[0].text);
    spans.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\n') {
        spans.push_back({TextSpan::Kind::Text, all.substr(start, i - start), fontSize, color, bold,
                         -1, std::nullopt});
        // A trailing newline gives a break followed by an empty span, which places nothing but
        // leaves a last empty line.
        if (i < all.size())
          spans.push_back({TextSpan::Kind::LineBreak, {}, fontSize, color, bold, -1, std::nullopt});
        start = i + 1;
      }
    }
  }
  RectTransform* rt = rectTransform();
  // An infinite width makes every fit test below pass, which turns wrapping off.
  const float maxWidth = wrap && rt ? rt->rect().width : std::numeric_limits<float>::infinity();
  HorizontalAlign align =
      alignment == TextAnchor::UpperCenter || alignment == TextAnchor::MiddleCenter ||
              alignment == TextAnchor::LowerCenter
          ? HorizontalAlign::Center
      : alignment == TextAnchor::UpperRight || alignment == TextAnchor::MiddleRight ||
              alignment == TextAnchor::LowerRight
          ? HorizontalAlign::Right
          : HorizontalAlign::Left;
  std::vector<TextLine> lines(1);
  lines.back().align = align;
  auto newLine = [&](const TextSpan& span) {
    // A line with nothing on it takes its height from the breaking span's font, so blank lines
    // still take up space.
    if (lines.back().height == 0) lines.back().height = LineHeightOf(span, scale) * lineSpacing;
    lines.emplace_back();
    lines.back().align = align;
  };
  auto place = [&](const TextSpan& span, std::string_view word, float w) {
    TextLine& line = lines.back();
    line.height = std::max(
        line.height,
        (span.kind == TextSpan::Kind::Sprite ? span.size * 1.2f : LineHeightOf(span, scale)) *
            lineSpacing);
    // Words of one span grow a single piece, which is measured again as a whole because Paint
    // renders it as one string; adding up separate word widths could drift from that.
    if (!line.pieces.empty() && line.pieces.back().span == &span) {
      line.pieces.back().text.append(word);
      line.pieces.back().width = Width(span, line.pieces.back().text, scale);
    } else {
      line.pieces.push_back({&span, std::string(word), line.width, w});
    }
    line.width = line.pieces.back().x + line.pieces.back().width;
  };
  for (const TextSpan& span : spans) {
    if (span.align) {
      align = *span.align;
      // Applies to the whole current line, pieces already placed included, and the captured
      // variable carries it on to later lines.
      lines.back().align = align;
    }
    if (span.kind == TextSpan::Kind::LineBreak) {
      newLine(span);
      continue;
    }
    if (span.kind == TextSpan::Kind::Sprite) {
      // An item wider than the limit still goes on an empty line; without the second test it would
      // leave a blank line above it.
      if (lines.back().width + span.size > maxWidth && !lines.back().pieces.empty()) newLine(span);
      place(span, {}, span.size);
      continue;
    }
    // Words with their following spaces; breaks only at spaces (UTF-8 safe).
    std::string_view rest = span.text;
    while (!rest.empty()) {
      std::size_t end = rest.find(' ');
      // The word takes its following spaces along: "ab  cd" is cut into "ab  " and "cd".
      end = end == std::string_view::npos ? rest.size() : rest.find_first_not_of(' ', end);
      if (end == std::string_view::npos) end = rest.size();
      std::string_view word = rest.substr(0, end);
      rest.remove_prefix(end);
      // For a run of spaces alone, npos + 1 wraps to 0 and the bare word is empty.
      std::string_view bare = word.substr(0, word.find_last_not_of(' ') + 1);
      const float w = Width(span, word, scale);
      const float bareWidth = bare.size() == word.size() ? w : Width(span, bare, scale);
      // Only the bare word has to fit. With a limit of 100, 60 used and a word of 38, or 42 with
      // its space, it stays and the space hangs over the edge.
      if (lines.back().width + bareWidth > maxWidth && !lines.back().pieces.empty()) newLine(span);
      place(span, word, w);
    }
  }
  // The last line is not closed by newLine, so an empty one gets its height here from the label's
  // own font.
  if (lines.back().height == 0)
    lines.back().height =
        LineHeightOf(TextSpan{TextSpan::Kind::Text, {}, fontSize, color, bold, -1, std::nullopt},
                     scale) *
        lineSpacing;
  return lines;
}

float Text::preferredWidth() const {
  // Fields are copied one by one, so a new field that affects width has to be added here as well.
  Text copy;  // unwrapped measure of the same text
  copy.text = text;
  copy.fontSize = fontSize;
  copy.bold = bold;
  copy.richText = richText;
  copy.wrap = false;
  copy.lineSpacing = lineSpacing;
  std::vector<TextSpan> spans;
  float w = 0;
  for (auto& line : copy.Layout(1, spans)) w = std::max(w, line.width);
  return w;
}

float Text::preferredHeight() const {
  std::vector<TextSpan> spans;
  float h = 0;
  // Wraps at the current rectangle width when wrap is on, so the width must be settled before this
  // is asked.
  for (auto& line : Layout(1, spans)) h += line.height;
  return h;
}

void Text::Paint(PaintContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  // Used only for the early exit: a label colour with zero alpha hides sprites and separately
  // coloured spans too, while visible spans use their own alpha below.
  const float alpha = color.a * ctx.alpha;
  if (alpha <= 0) return;
  std::vector<TextSpan> spans;
  std::vector<TextLine> lines = Layout(ctx.pixelScale, spans);
  const Rect r = rt->rect();
  float total = 0;
  for (auto& l : lines) total += l.height;
  // Relies on the TextAnchor values running in rows of three, upper row first.
  const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  // Y points up, so this is the upper edge of the text block. With r.y -50, height 100 and total
  // 40, the middle row starts at 20 and ends at -20.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) / 2 : r.y + total;
  // Must use the same fallback as Layout, or the drawn sizes would not match the measured ones.
  const float scale = ctx.pixelScale > 0 ? ctx.pixelScale : 1;
  for (const TextLine& line : lines) {
    float x0 = line.align == HorizontalAlign::Left    ? r.x
               : line.align == HorizontalAlign::Right ? r.x + r.width - line.width
                                                      : r.x + (r.width - line.width) / 2;
    const float baselineTop = top;
    for (const TextPiece& piece : line.pieces) {
      const TextSpan& span = *piece.span;
      Color c = span.color.WithAlpha(span.color.a * ctx.alpha);
      if (span.kind == TextSpan::Kind::Sprite) {
        // A missing sprite draws nothing, but its space in the line stays reserved by Layout.
        if (span.sprite < 0 || span.sprite >= static_cast<int>(sprites.size()) ||
            !sprites[span.sprite])
          continue;
        const Sprite* s = sprites[span.sprite];
        Rect box{x0 + piece.x, baselineTop - line.height + (line.height - span.size) / 2, span.size,
                 span.size};
        ctx.list.Quad(ctx.toScreen, box, Color::white().WithAlpha(ctx.alpha), s->texture, s->uv);
        continue;
      }
      const int px = PixelSize(span.size, scale);
      TextureId tex = Fonts::Shared().Render(piece.text, px, StyleOf(span));
      if (!tex) continue;
      const float w = TextureStore::Shared().width(tex) / scale;
      const float h = TextureStore::Shared().height(tex) / scale;
      // Runs of one line share its bottom, so mixed sizes sit on a common baseline area.
      Rect box{x0 + piece.x, baselineTop - line.height + (line.height - h) * 0.5f, w, h};
      // Lines of several pieces put 0.8 of the spare height below each piece instead of half: line
      // height 30 and texture height 20 give an offset of 8, not 5.
      if (line.pieces.size() > 1) box.y = baselineTop - line.height + (line.height - h) * 0.8f;
      ctx.list.Quad(ctx.toScreen, box, c, tex);
    }
    top -= line.height;
  }
}

}  // namespace platform

/*
 * Scans markup once from left to right and produces a flat list of spans, each carrying its full
 * style. ParseRichText finds the tag boundaries and hands plain runs to Parser::Text and tag
 * bodies to Parser::Tag, which share the style stacks and the output list. Text before a tag has
 * to be flushed before the tag is applied, since a span takes its style at the moment it is made.
 * Escaping and stripping both build on this parser's rules.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace platform {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char cast is required: std::tolower is undefined for negative values, which UTF-8
  // bytes can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips any mix of spaces and quotes from either end; the quotes need not match.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\''))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

std::optional<Color> NamedColor(const std::string& name) {
  static const std::pair<const char*, unsigned> kNames[] = {
      {"white", 0xffffff}, {"black", 0x000000},  {"red", 0xff0000},      {"green", 0x00ff00},
      {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"orange", 0xffa500},   {"purple", 0xa020f0},
      {"grey", 0x808080},  {"gray", 0x808080},   {"lightblue", 0xadd8e6}};
  for (auto& [n, rgb] : kNames) {
    if (name == n) return Color::Hex(rgb);
  }
  return std::nullopt;
}

std::optional<Color> ParseColor(std::string_view value) {
  std::string v = Lower(Trim(value));
  if (v.empty()) return std::nullopt;
  if (v[0] != '#') return NamedColor(v);
  std::string hex = v.substr(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  unsigned long n = 0;
  auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), n, 16);
  // from_chars stops at the first character that is not a hex digit, so the end pointer must be
  // checked to reject a value such as "#12zz56".
  if (ec != std::errc() || ptr != hex.data() + hex.size()) return std::nullopt;
  if (hex.size() == 6) return Color::Hex(static_cast<unsigned>(n));
  // The last two digits are alpha: "#ff000080" splits into 0xff0000 and 0x80 / 255, about 0.5.
  return Color::Hex(static_cast<unsigned>(n >> 8), (n & 0xff) / 255.0f);
}

std::optional<float> ParseNumber(std::string_view value) {
  std::string v(Trim(value));
  float f = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  // Written as !(f >= 0) so that NaN, which from_chars accepts, fails too; infinity fails the
  // upper limit.
  if (ec != std::errc() || ptr != v.data() + v.size() || !(f >= 0) || f > 10000)
    return std::nullopt;
  return f;
}

// State of one parse. Sizes and colours are stacks, so a closing tag brings back the enclosing
// value, and an empty stack means the base style. Bold is a nesting count added to baseBold, so a
// closing tag can't switch off a bold base.
struct Parser {
  float baseSize;
  Color baseColor;
  bool baseBold;
  std::vector<float> sizes;
  std::vector<Color> colors;
  int bold = 0;
  std::optional<HorizontalAlign> pendingAlign;
  std::vector<TextSpan> out;

  float size() const { return sizes.empty() ? baseSize : sizes.back(); }
  Color color() const { return colors.empty() ? baseColor : colors.back(); }

  void Text(std::string_view s) {
    if (s.empty()) return;
    // Line breaks become their own spans.
    std::size_t start = 0;
    // Runs one step past the end so that the last run is emitted by the same branch as those ended
    // by a newline.
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == '\n') {
        if (i > start) {
          TextSpan span = Styled(TextSpan::Kind::Text);
          // Joins runs of equal style, such as the pieces around an escaped '<', so that "a<b"
          // reaches the layout as one span. A span carrying an alignment stays separate, or the
          // change would be lost.
          if (!out.empty() && out.back().kind == TextSpan::Kind::Text && !span.align &&
              out.back().size == span.size && out.back().color == span.color &&
              out.back().bold == span.bold) {
            out.back().text.append(s.substr(start, i - start));
          } else {
            span.text = std::string(s.substr(start, i - start));
            out.push_back(std::move(span));
          }
        }
        if (i < s.size()) out.push_back(Styled(TextSpan::Kind::LineBreak));
        start = i + 1;
      }
    }
  }

  TextSpan Styled(TextSpan::Kind kind) {
    TextSpan span;
    span.kind = kind;
    span.size = size();
    span.color = color();
    span.bold = baseBold || bold > 0;
    // Hands a waiting alignment to the first span made after the tag, of whatever kind, and clears
    // it so that later spans don't repeat it.
    span.align = std::exchange(pendingAlign, std::nullopt);
    return span;
  }

  // Applies a tag; false (and nothing changed) when it is not one we know: it shows as text.
  bool Tag(std::string_view body) {
    std::string_view name = body, value;
    bool hasValue = false;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
      hasValue = true;
    }
    std::string n = Lower(Trim(name));
    if (n == "b" && !hasValue) return ++bold, true;
    // Stops at zero; a stray closing tag would otherwise cancel the next opening one.
    if (n == "/b") return bold = std::max(0, bold - 1), true;
    if (n == "br" && !hasValue) return out.push_back(Styled(TextSpan::Kind::LineBreak)), true;
    // A closing tag with nothing open is still swallowed, not shown as text.
    if (n == "/size") return sizes.empty() ? true : (sizes.pop_back(), true);
    if (n == "/color") return colors.empty() ? true : (colors.pop_back(), true);
    if (n == "/align") return true;
    if (n == "size" && hasValue) {
      std::string_view v = Trim(value);
      bool percent = !v.empty() && v.back() == '%';
      if (percent) v.remove_suffix(1);
      auto f = ParseNumber(v);
      if (!f) return false;
      // Percentages refer to the base size, not the enclosing one: with base 20, 50% inside 200%
      // gives 10.
      sizes.push_back(percent ? baseSize * *f / 100 : *f);
      return true;
    }
    if (n == "color" && hasValue) {
      auto c = ParseColor(value);
      if (!c) return false;
      colors.push_back(*c);
      return true;
    }
    if (n == "sprite" && hasValue) {
      auto f = ParseNumber(value);
      // Whole numbers only. ParseNumber's limit of 10000 keeps the cast in range, and the check
      // comes before Styled, which would use up the waiting alignment.
      if (!f || *f != static_cast<int>(*f)) return false;
      TextSpan span = Styled(TextSpan::Kind::Sprite);
      span.sprite = static_cast<int>(*f);
      out.push_back(std::move(span));
      return true;
    }
    if (n == "align" && hasValue) {
      std::string v = Lower(Trim(value));
      if (v == "left")
        pendingAlign = HorizontalAlign::Left;
      else if (v == "center")
        pendingAlign = HorizontalAlign::Center;
      else if (v == "right")
        pendingAlign = HorizontalAlign::Right;
      else
        return false;
      return true;
    }
    return false;
  }
};

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

// Only s is lowercased, so the prefix must be lower case already. The position must not exceed
// s.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view markup, float baseSize, Color baseColor,
                                    bool baseBold) {
  Parser p{baseSize, baseColor, baseBold, {}, {}, 0, std::nullopt, {}};
  std::size_t i = 0, textStart = 0;
  // Emits the pending text from textStart up to end; callers then move textStart themselves.
  auto flush = [&](std::size_t end) { p.Text(markup.substr(textStart, end - textStart)); };
  while (i < markup.size()) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    if (StartsWithNoCase(markup, i, kNoParseOpen)) {
      flush(i);
      std::size_t start = i + kNoParseOpen.size();
      std::size_t end = start;
      while (end < markup.size() && !StartsWithNoCase(markup, end, kNoParseClose)) ++end;
      p.Text(markup.substr(start, end - start));
      // Without a closing tag the literal text runs to the end of the markup, and the clamp keeps
      // the index in range.
      i = textStart = std::min(markup.size(), end + kNoParseClose.size());
      continue;
    }
    std::size_t close = markup.find('>', i);
    std::size_t nextOpen = markup.find('<', i + 1);
    // A '<' that meets another '<' before any '>' is plain text, so in "a < b <b>c" the second one
    // still opens a tag.
    if (close == std::string_view::npos ||
        (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;
      continue;
    }
    std::string_view body = markup.substr(i + 1, close - i - 1);
    flush(i);
    if (p.Tag(body)) {
      i = textStart = close + 1;
    } else {
      // The text before it is already flushed, so the rejected tag starts the next run and
      // scanning resumes just after its '<'.
      textStart = i;  // shown literally
      ++i;
    }
  }
  flush(markup.size());
  // The move is explicit because a member of a local object is not moved automatically on return.
  return std::move(p.out);
}

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '<') {
      // A lone '<' inside noparse is literal, and it closes again at once, so no sequence of the
      // input can reach the parser as a tag (not even "</noparse>").
      out.append("<noparse><</noparse>");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string StripRichText(std::string_view markup) {
  std::string out;
  // Size and colour are placeholders, as only the text and line breaks are read; sprites leave
  // nothing behind.
  for (const TextSpan& s : ParseRichText(markup, 1, Color::white())) {
    if (s.kind == TextSpan::Kind::Text) out += s.text;
    if (s.kind == TextSpan::Kind::LineBreak) out += '\n';
  }
  return out;
}

}  // namespace platform

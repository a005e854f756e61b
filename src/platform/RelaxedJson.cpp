/*
 * Parses one object in a single forward pass, with a cursor that the private methods share and
 * advance. Object reads key, colon and value in turn; Value chooses between raw nested text and a
 * token, and Token between a quoted string and a bare run. A failure at any depth comes back as an
 * empty optional and ends the whole parse, so no partial map gets out. Results are copies and may
 * outlive the text.
 */
#include "platform/RelaxedJson.h"

#include <cctype>
#include <cstdint>

#include "platform/Utf8Encode.h"

namespace platform {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : _s(text) {}

  std::optional<std::map<std::string, std::string>> Object() {
    std::map<std::string, std::string> members;
    Blanks();
    if (!Take('{')) return std::nullopt;
    Blanks();
    if (Take('}')) return End(members);
    for (;;) {
      // After a comma a key must follow: in {a:1,} the brace is read as a bare key, no colon comes
      // after it, and the text is refused.
      auto key = Token(":");
      Blanks();
      if (!key || !Take(':')) return std::nullopt;
      auto value = Value();
      if (!value) return std::nullopt;
      // emplace leaves an existing key alone, which is what makes the first duplicate win.
      members.emplace(std::move(*key), std::move(*value));
      Blanks();
      if (Take('}')) return End(members);
      if (!Take(',')) return std::nullopt;
    }
  }

 private:
  std::optional<std::map<std::string, std::string>> End(std::map<std::string, std::string>& m) {
    Blanks();
    // Only blanks may follow the closing brace.
    if (_i != _s.size()) return std::nullopt;
    return std::move(m);
  }

  // The cast matters: isspace is undefined for negative char values, which UTF-8 bytes can be.
  void Blanks() {
    while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) ++_i;
  }
  bool Take(char c) {
    if (_i < _s.size() && _s[_i] == c) {
      ++_i;
      return true;
    }
    return false;
  }

  std::optional<std::string> Value() {
    Blanks();
    if (_i < _s.size() && (_s[_i] == '{' || _s[_i] == '[')) return Nested();
    return Token(",}");
  }

  // A quoted string, or a bare token running to one of `stops`, trimmed.
  std::optional<std::string> Token(std::string_view stops) {
    Blanks();
    if (Take('"')) return Quoted();
    std::size_t start = _i;
    // Blanks inside a bare token are kept, so {a: b c} gives "b c". A quote or opening bracket
    // ends the token, and the caller then refuses the text because no separator follows.
    while (_i < _s.size() && stops.find(_s[_i]) == std::string_view::npos && _s[_i] != '"' &&
           _s[_i] != '{' && _s[_i] != '[') {
      ++_i;
    }
    std::string_view token = _s.substr(start, _i - start);
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back()))) {
      token.remove_suffix(1);
    }
    // A missing bare value is an error, while "" is a valid empty string and takes the quoted
    // path.
    if (token.empty()) return std::nullopt;
    return std::string(token);
  }

  // Starts just after the opening quote and leaves the cursor just past the closing one.
  std::optional<std::string> Quoted() {
    std::string out;
    while (_i < _s.size()) {
      char c = _s[_i++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (_i >= _s.size()) return std::nullopt;
      char e = _s[_i++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          if (!Unicode(out)) return std::nullopt;
          break;
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  bool Hex4(std::uint32_t& v) {
    if (_i + 4 > _s.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = _s[_i++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool Unicode(std::string& out) {
    std::uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. Either half alone is refused.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, cp);
    return true;
  }

  // A nested object or array, kept as written (strings inside may hold brackets).
  std::optional<std::string> Nested() {
    std::size_t start = _i;
    int depth = 0;
    while (_i < _s.size()) {
      char c = _s[_i++];
      if (c == '"') {
        // Called only to move past the string, so brackets in it don't change depth; the decoded
        // text is dropped.
        if (!Quoted()) return std::nullopt;
      } else if (c == '{' || c == '[') {
        // Depth 32 is accepted, the 33rd level is refused.
        if (++depth > 32) return std::nullopt;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return std::string(_s.substr(start, _i - start));
      }
    }
    return std::nullopt;
  }

  std::string_view _s;
  std::size_t _i = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string>> ParseRelaxedObject(std::string_view text,
                                                                     std::size_t maxBytes) {
  if (text.size() > maxBytes) return std::nullopt;
  return Reader(text).Object();
}

std::optional<std::string> RelaxedMember(std::string_view text, const std::string& name) {
  // Parses the whole text on each call; to read several members, call ParseRelaxedObject once.
  auto members = ParseRelaxedObject(text);
  if (!members) return std::nullopt;
  auto it = members->find(name);
  if (it == members->end()) return std::nullopt;
  return it->second;
}

}  // namespace platform

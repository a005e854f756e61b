#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 text measured in characters (code points), never cut inside a sequence.
namespace utf8 {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates.
bool IsValid(std::string_view text);
// Characters in text; each malformed byte counts as one.
std::size_t Length(std::string_view text);
// The first maxChars characters of text.
std::string_view Prefix(std::string_view text, std::size_t maxChars);

}  // namespace utf8

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 text measured in characters (code points), never cut inside a sequence.
namespace utf8 {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates.
bool IsValid(std::string_view text);
// Characters in text; each malformed byte counts as one.
std::size_t Length(std::string_view text);
// The first maxChars characters of text.
std::string_view Prefix(std::string_view text, std::size_t maxChars);
// The text in capitals: ASCII letters and the accented letters of the western European
// languages (U+00E0..U+00FE); everything else as it stands.
std::string ToUpper(std::string_view text);

}  // namespace utf8

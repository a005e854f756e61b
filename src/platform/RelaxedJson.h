#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The members of a flat JSON object as text, read leniently: keys and values may be quoted
// (with JSON's escapes) or bare tokens ("{ name : Ann,message :\"hi\"}" reads name -> "Ann",
// message -> "hi"). A nested object or array is kept as its raw text. When a key comes twice
// the first one counts. Nothing for text that is not such an object, or longer than maxBytes.
std::optional<std::map<std::string, std::string>> ParseRelaxedObject(std::string_view text,
                                                                     std::size_t maxBytes = 65536);

// One member of ParseRelaxedObject's result; nothing when the text or the member is missing.
std::optional<std::string> RelaxedMember(std::string_view text, const std::string& name);

}  // namespace platform

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server::net {

// Decodes %XX escapes (and '+' as space when asked); null for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// Splits a request target into its decoded path and query parameters; null when malformed.
struct ParsedTarget {
  std::string path;
  std::map<std::string, std::string> query;
};
std::optional<ParsedTarget> ParseTarget(std::string_view target);

}  // namespace server::net

#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/EnumNames.h"

namespace Velmora {

namespace detail {
template <class T>
std::string ToText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (enums::Reflected<T>) {
    return enums::Name(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Fills "{0}", "{1}"... of a message pattern. Booleans read True/False and enums by member
// name (as numbers when they have none), the way the game's debug texts have always read.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

// The toast of a seat that laid its phase down. It names the seat: the same words show for
// every seat, on every device.
std::string CompletedPhaseText(std::string_view playerName);

}  // namespace Velmora

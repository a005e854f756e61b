#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/LKeys.h"

namespace Velmora {

// The rules of a player name, wherever a name is typed.
namespace PlayerNameRules {

inline constexpr std::size_t kMinLength = 3;
// The backend's limit for a display name.
inline constexpr std::size_t kMaxLength = 25;

// Everything but ASCII letters, digits and spaces removed first, so that what is removed can
// leave no double or outer space behind; then runs of spaces made one and the ends trimmed.
std::string Clean(std::string_view typed);

// Nothing for an acceptable cleaned name, else the alert that says why not. The block list is
// checked only where others see the name.
std::optional<LKeys> Problem(const std::string& cleaned, bool checkBlockList);

}  // namespace PlayerNameRules

}  // namespace Velmora

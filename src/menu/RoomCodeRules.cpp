#include "menu/RoomCodeRules.h"

#include <algorithm>

#include "core/Utf8.h"

namespace Velmora {

// An empty text counts as blank, because all_of holds for an empty range. Validity is tested
// before length, so malformed UTF-8 is refused before its characters are counted.
bool IsValidRoomCode(std::string_view typed) {
  const bool blank = std::all_of(typed.begin(), typed.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
  return !blank && utf8::IsValid(typed) && utf8::Length(typed) == kRoomCodeLength;
}

}  // namespace Velmora

/*
 * Cleans a typed player name in a single pass and then judges the cleaned text by length and, on
 * request, by the block list.
 */
#include "menu/PlayerNameRules.h"

#include "core/BadWordFilter.h"

namespace Velmora::PlayerNameRules {

namespace {
bool Kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}
}  // namespace

std::string Clean(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    if (!Kept(c)) continue;
    // Compares with what was kept, not with what was typed: in "a _ b" the second space follows
    // the first one in out and is dropped, giving "a b".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  // One pop is enough, as out never holds two spaces in a row.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<LKeys> Problem(const std::string& cleaned, bool checkBlockList) {
  if (cleaned.size() < kMinLength || cleaned.size() > kMaxLength) return LKeys::PLAYERNAMEERROR;
  if (checkBlockList && BadWordFilter::EvaluateText(cleaned).first) return LKeys::BADWORDINNAME;
  return std::nullopt;
}

}  // namespace Velmora::PlayerNameRules

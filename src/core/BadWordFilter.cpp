/*
 * Finds and masks blocked words by turning each wildcard entry into a regular expression. The
 * built-in list is parsed by GetBlackList, and BlackListWords compiles it into patterns that the
 * check and the masking both walk in order. The static functions share one filter, so replacing
 * its words changes the answers of later calls.
 */
#include "core/BadWordFilter.h"

#include <sstream>
#include <stdexcept>

#include "core/BadWordList.h"

namespace {

void RequireText(std::string_view text) {
  if (text.empty()) throw std::invalid_argument("Text is required");
}

// Code points, so a masked word keeps the length a player sees.
std::size_t CharacterCount(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 count
  // as one character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool IsRegexSpecial(char c) {
  static constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{}-/#)";
  return kSpecial.find(c) != std::string_view::npos;
}

// Makes the entry literal, wildcards included; ToRegexPattern then looks for the escaped wildcards
// and gives them their meaning back.
std::string EscapeForRegex(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        if (IsRegexSpecial(c)) out += '\\';
        out += c;
    }
  }
  return out;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

BadWordFilter::ProfanityFilter::ProfanityFilter() : ProfanityFilter(GetBlackList()) {}

BadWordFilter::ProfanityFilter::ProfanityFilter(std::vector<std::string> words) {
  BlackListWords(std::move(words));
}

void BadWordFilter::ProfanityFilter::BlackListWords(std::vector<std::string> words) {
  // The patterns are compiled into a local vector first. If an entry makes std::regex throw, the
  // old words and patterns both stay in place and still match each other.
  std::vector<std::regex> patterns;
  patterns.reserve(words.size());
  for (const auto& w : words) {
    patterns.emplace_back(ToRegexPattern(w), std::regex::ECMAScript | std::regex::icase);
  }
  _blackListWords = std::move(words);
  _patterns = std::move(patterns);
}

std::string BadWordFilter::ProfanityFilter::ToRegexPattern(std::string_view wildcardSearch) {
  // The order matters, since the two replacements look for the backslash that escaping adds. For
  // example b?d* becomes b\?d\*, then b.d.*? between word boundaries, which matches the whole of
  // "badly".
  std::string p = EscapeForRegex(wildcardSearch);
  ReplaceAll(p, "\\*", ".*?");
  ReplaceAll(p, "\\?", ".");
  if (p.starts_with(".*?")) p.replace(0, 3, "(^\\b)*?");
  return "\\b" + p + "\\b";
}

std::string BadWordFilter::ProfanityFilter::StarCensoredMatch(
    const std::match_results<std::string::const_iterator>& match) {
  return std::string(CharacterCount(match.str(0)), '*');
}

bool BadWordFilter::ProfanityFilter::ValidateTextContainsProfanity(std::string_view text) const {
  RequireText(text);
  const std::string s(text);
  for (const auto& re : _patterns) {
    if (std::regex_search(s, re)) return true;
  }
  return false;
}

std::string BadWordFilter::ProfanityFilter::CleanTextProfanity(std::string_view text) const {
  RequireText(text);
  std::string current(text);
  // Each pattern works on the result of the one before, so text already masked is seen as
  // asterisks by later patterns.
  for (const auto& re : _patterns) {
    // The result is built apart from current because the match iterators point into current, which
    // must not change during the loop.
    std::string next;
    auto tail = current.cbegin();
    for (std::sregex_iterator it(current.cbegin(), current.cend(), re), end; it != end; ++it) {
      next.append(tail, (*it)[0].first);
      // An empty match adds no asterisks, and the text around it is still copied.
      if (it->length(0) > 0) next += StarCensoredMatch(*it);
      tail = (*it)[0].second;
    }
    next.append(tail, current.cend());
    current = std::move(next);
  }
  return current;
}

std::vector<std::string> BadWordFilter::GetBlackList() {
  std::vector<std::string> words;
  std::istringstream in{std::string(kBadWordListText)};
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a CRLF line, which would otherwise become part of the
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    words.push_back(line);
  }
  return words;
}

BadWordFilter::ProfanityFilter& BadWordFilter::profanityFilter() {
  // Built once, on the first call; the patterns are costly to compile, so later calls reuse them.
  static ProfanityFilter filter;
  return filter;
}

std::pair<bool, std::string> BadWordFilter::EvaluateText(std::string_view text) {
  auto& f = profanityFilter();
  return {f.ValidateTextContainsProfanity(text), f.CleanTextProfanity(text)};
}

bool BadWordFilter::ContainsBadWord(std::string_view text) {
  return profanityFilter().ValidateTextContainsProfanity(text);
}

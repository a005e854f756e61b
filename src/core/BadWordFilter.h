#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Checks player names against the block list, and masks blocked words in a text. Entries match
// as whole words in any letter case; `*` in an entry stands for any run of characters and `?`
// for one character.
class BadWordFilter {
 public:
  class ProfanityFilter {
   public:
    // Starts with the build's block list.
    ProfanityFilter();
    explicit ProfanityFilter(std::vector<std::string> words);

    const std::vector<std::string>& BlackListWords() const { return _blackListWords; }
    void BlackListWords(std::vector<std::string> words);

    // Both throw std::invalid_argument("Text is required") for an empty text.
    bool ValidateTextContainsProfanity(std::string_view text) const;
    std::string CleanTextProfanity(std::string_view text) const;

    static std::string ToRegexPattern(std::string_view wildcardSearch);
    // As many '*' as the match has characters.
    static std::string StarCensoredMatch(
        const std::match_results<std::string::const_iterator>& match);

   private:
    std::vector<std::string> _blackListWords;
    std::vector<std::regex> _patterns;
  };

  // (whether the text holds a blocked word, the text with every blocked word masked).
  static std::pair<bool, std::string> EvaluateText(std::string_view text);
  static bool ContainsBadWord(std::string_view text);
  // The build's block list, in file order.
  static std::vector<std::string> GetBlackList();
  // Made on first use.
  static ProfanityFilter& profanityFilter();
};

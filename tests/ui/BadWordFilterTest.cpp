/*
 * Checks the profanity filter at three levels: the texts it blocks and masks, the regular
 * expressions it builds from list entries, and the built-in list. Most tests make a small filter
 * of their own, so their results do not depend on the real list; the last one runs each entry of
 * that list through the filter.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/BadWordFilter.h"

namespace {

BadWordFilter::ProfanityFilter Fixture() {
  return BadWordFilter::ProfanityFilter(
      {"darn", "Heck", "blast it", "g r r", "fr0g", "sn*t", "b?g"});
}

struct Case {
  const char* text;
  bool blocked;
  const char* masked;
};

TEST(BadWordFilterTest, WholeWordsInAnyCase) {
  const auto filter = Fixture();
  const Case cases[] = {
      {"darn", true, "****"},
      {"DaRn it", true, "**** it"},
      {"heck and HECK", true, "**** and ****"},
      {"darned", false, "darned"},  // inside a longer word
      {"undarn", false, "undarn"},
      {"darn_it", false, "darn_it"},  // underscore is a word character
      {"darn-it", true, "****-it"},
      {"blast it now", true, "******** now"},
      {"blast  it", false, "blast  it"},  // two spaces
      {"blastit", false, "blastit"},
      {"g r r", true, "*****"},
      {"FR0G", true, "****"},
      {"frog", false, "frog"},
      {"snoot", true, "*****"},      // * is any run
      {"bag big", true, "*** ***"},  // ? is one character
      {"bg", false, "bg"},
      {"Velmora Player", false, "Velmora Player"},
  };
  // Both calls run on each row, so the yes-or-no answer and the masking cannot drift apart: a text
  // that is not blocked must come back unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(filter.ValidateTextContainsProfanity(c.text), c.blocked) << c.text;
    EXPECT_EQ(filter.CleanTextProfanity(c.text), c.masked) << c.text;
  }
}

TEST(BadWordFilterTest, PatternsEscapeAndTranslateWildcards) {
  using F = BadWordFilter::ProfanityFilter;
  EXPECT_EQ(F::ToRegexPattern("a.b"), "\\ba\\.b\\b");
  // The run is lazy and ends at the first word boundary, so in "abcd ef" the match is "abcd" and
  // leaves "ef" alone.
  EXPECT_EQ(F::ToRegexPattern("ab*"), "\\bab.*?\\b");
  // The group for the leading star matches no characters, so "ab" still has to begin right at the
  // word boundary.
  EXPECT_EQ(F::ToRegexPattern("*ab"), "\\b(^\\b)*?ab\\b");
  EXPECT_EQ(F::ToRegexPattern("a?b"), "\\ba.b\\b");
  // Metacharacters in an entry are literal, so no entry can break or widen the filter.
  const F filter({"a+b", "(x)", "*zap"});
  EXPECT_TRUE(filter.ValidateTextContainsProfanity("say a+b"));
  // Left unescaped, the plus would mean one or more of the letter before it, and "aab" would
  // match.
  EXPECT_FALSE(filter.ValidateTextContainsProfanity("aab"));
  // A leading wildcard still anchors the rest at a word start.
  EXPECT_TRUE(filter.ValidateTextContainsProfanity("big zap"));
  EXPECT_FALSE(filter.ValidateTextContainsProfanity("bigzap"));
}

TEST(BadWordFilterTest, MaskingKeepsLengthInCharacters) {
  const BadWordFilter::ProfanityFilter filter({"darn"});
  // "é" takes two bytes in UTF-8, so this also shows that the mask lands in the right place after
  // a multi-byte letter.
  EXPECT_EQ(filter.CleanTextProfanity("é darn é"), "é **** é");
}

TEST(BadWordFilterTest, EmptyTextIsRefused) {
  const auto filter = Fixture();
  // Caught by hand because the message is checked too; EXPECT_THROW below looks at the type alone.
  try {
    filter.ValidateTextContainsProfanity("");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Text is required");
  }
  EXPECT_THROW(filter.CleanTextProfanity(""), std::invalid_argument);
  EXPECT_THROW(BadWordFilter::EvaluateText(""), std::invalid_argument);
}

TEST(BadWordFilterTest, BuildListLoadsAndBlocksItsOwnEntries) {
  const auto words = BadWordFilter::GetBlackList();
  ASSERT_FALSE(words.empty());
  for (const auto& w : words) {
    EXPECT_TRUE(BadWordFilter::ContainsBadWord("my name " + w)) << w;
  }
  EXPECT_EQ(BadWordFilter::EvaluateText("Card Master 42"),
            (std::pair<bool, std::string>{false, "Card Master 42"}));
}

}  // namespace

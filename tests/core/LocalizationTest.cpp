/*
 * Checks the translation sheet in two ways: the shipped CSV must cover the LKeys enum in all its
 * languages, and small inline sheets pin down parsing, fallback and refusal. Text goes through
 * LoadFile or LoadText into a Localization, SetLanguage picks the column, and Get returns the
 * entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/Game.h"
#include "core/LKeys.h"
#include "core/Localization.h"

namespace {

std::string SheetPath() {
  return std::string(std::getenv("VELMORA_SOURCE_DIR")) + "/assets/localization.csv";
}

TEST(Localization, SheetHasEveryKeyWithATextInEveryLanguage) {
  Localization sheet;
  sheet.LoadFile(SheetPath());
  // An equal count together with the lookup of each key below rules out both missing and surplus
  // tokens.
  EXPECT_EQ(sheet.size(), enums::Count<LKeys>());
  for (const auto& member : enums::kTable<LKeys>.declared)
    EXPECT_TRUE(sheet.HasToken(member.name)) << member.name;

  // The raw file is parsed again because Get would hide an empty cell behind its fallback.
  std::string text;
  std::ifstream in(SheetPath());
  text.assign(std::istreambuf_iterator<char>(in), {});
  auto rows = ParseCsv(text);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"token", "en", "fr", "de", "es", "it", "pt"}));
  for (const auto& row : rows) {
    for (const auto& field : row) EXPECT_FALSE(field.empty()) << row[0];
  }
  sheet.SetLanguage(LanguageCode::de);
  EXPECT_EQ(sheet.Get("CANCEL"), "Abbrechen");
}

TEST(Localization, FallsBackToEnglishThenToTheToken) {
  Localization sheet;
  // YES lacks German, NO has nothing but German, and QUOTED holds a comma, doubled quotes and a
  // line break inside one field. The mix of \n and \r\n row ends must not leave a stray \r on
  // "Nein".
  sheet.LoadText("token,en,fr,de\nYES,Yes,Oui,\nNO,,,Nein\r\nQUOTED,\"a, \"\"b\"\"\nc\",x,y\n");
  sheet.SetLanguage(LanguageCode::de);
  EXPECT_EQ(sheet.Get("YES"), "Yes");
  EXPECT_EQ(sheet.Get("NO"), "Nein");
  sheet.SetLanguage(LanguageCode::fr);
  // Both the French and the English cell are empty here, so the token itself is what remains.
  EXPECT_EQ(sheet.Get("NO"), "NO");
  sheet.SetLanguage(LanguageCode::pt);  // no column at all
  EXPECT_EQ(sheet.Get("YES"), "Yes");
  EXPECT_EQ(sheet.Get("QUOTED"), "a, \"b\"\nc");
  EXPECT_EQ(sheet.Get("ABSENT"), "ABSENT");
  EXPECT_EQ(Game::GetLocTxt(LKeys::SELECTATLEASETONEFRIEND).empty(), false);
}

TEST(Localization, BrokenSheetsAreRefusedWithTheReason) {
  // Rows are counted with the header as row 1, so the first data row with three fields under two
  // columns is reported as "row 2". A repeated token is refused instead of the later row replacing
  // the earlier one.
  const std::pair<const char*, const char*> cases[] = {
      {"", "token"},
      {"key,en\nA,b\n", "token"},
      {"token,fr\nA,b\n", "no en column"},
      {"token,en,xx\n", "xx"},
      {"token,en\nA,b,c\n", "row 2"},
      {"token,en\nA,b\nA,c\n", "twice"},
      {"token,en\nA,\"open\n", "unterminated"},
  };
  for (const auto& [text, reason] : cases) {
    Localization sheet;
    try {
      sheet.LoadText(text);
      ADD_FAILURE() << text;
    } catch (const LocalizationError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace

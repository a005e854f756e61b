#include <gtest/gtest.h>

#include "menu/PlayerNameRules.h"
#include "menu/RoomCodeRules.h"

namespace Rules = Velmora::PlayerNameRules;

TEST(PlayerNameRules, CleaningRemovesFirstSoNothingSlipsPastTheSpaceRules) {
  struct Case {
    const char* typed;
    const char* cleaned;
  };
  const Case cases[] = {
      {"  Jo  hn!! ", "Jo hn"},
      {"a!", "a"},
      {"!!!???", ""},
      // Removing the symbol between two spaces must not leave two spaces, nor an outer one.
      {"Ana ! Bel", "Ana Bel"},
      {"! Ana", "Ana"},
      {"Ana !", "Ana"},
      // Tabs and line breaks are not spaces: they go with the other symbols.
      {"Ana\tBel\n", "AnaBel"},
      {"Z\u00e9na\u00efde", "Znade"},
      {"Player_01", "Player01"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Rules::Clean(c.typed), c.cleaned);
  }
}

TEST(PlayerNameRules, LengthThenBlockListDecideTheAlert) {
  struct Case {
    std::string cleaned;
    bool blockList;
    std::optional<LKeys> problem;
  };
  const Case cases[] = {
      {"Jo hn", true, std::nullopt},
      {"Ada", true, std::nullopt},
      {"Jo", true, LKeys::PLAYERNAMEERROR},
      {"", true, LKeys::PLAYERNAMEERROR},
      {std::string(25, 'a'), true, std::nullopt},
      {std::string(26, 'a'), true, LKeys::PLAYERNAMEERROR},
      {"Big Bastard", true, LKeys::BADWORDINNAME},
      {"BASTARD", true, LKeys::BADWORDINNAME},
      // The offline build shows the name to no one else.
      {"Big Bastard", false, std::nullopt},
      // Whole words only.
      {"Classic", true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cleaned);
    EXPECT_EQ(Rules::Problem(c.cleaned, c.blockList), c.problem);
  }
}

TEST(RoomCodeRules, FourCharactersTakenAsTyped) {
  struct Case {
    const char* typed;
    bool valid;
  };
  const Case cases[] = {
      {"AB12", true},           {"ab12", true},
      {"A B1", true},           {"AB1", false},
      {"AB123", false},         {"    ", false},
      {"\t\t\t\t", false},      {"", false},
      {" AB1", true},           {"\u00e9t\u00e9", false},
      {"\u00e9t\u00e9s", true}, {"\xff\xfe\xfd\xfc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Velmora::IsValidRoomCode(c.typed), c.valid);
  }
}

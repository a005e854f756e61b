/*
 * Provides sample records, and builders for filled ones, to test the binary object format with.
 * Each record lists its members in a Fields template that a visitor walks with name and value, and
 * carries a wire name in one of two ways: as a constant inside the struct or through a WireType
 * specialization. Card builds a profile from a number, and Roster puts such profiles into join
 * messages.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Nrbf.h"

// Records of the shapes the room protocol sends as objects.
namespace fixtures {

enum class Rank : int { Wild = 0, Skip = 13 };

// Named from outside, as a record of a lower layer is.
struct ProfileCard {
  std::string _playerName;
  std::string _playFabID;
  int _avatarID = 0;
  std::string _avatarURL;
  int _totalCoins = 0;
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("_playerName", self._playerName);
    v("_playFabID", self._playFabID);
    v("_avatarID", self._avatarID);
    v("_avatarURL", self._avatarURL);
    v("_totalCoins", self._totalCoins);
  }
  // Compares all five members. The structs that hold shared pointers have no such operator, since
  // a defaulted one would compare addresses and not the cards behind them.
  bool operator==(const ProfileCard&) const = default;
};

struct JoinMessage {
  static constexpr const char* WireTypeName = "Velmora.PUNOnJoinGameMessage";
  int playerID = 0;
  std::shared_ptr<ProfileCard> PlayerProfileCC;
  int betAmount = 0;
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    // The names are passed as text and include the leading underscore where a member has one, so
    // renaming a member does not change its wire name unless the string is changed too.
    v("playerID", self.playerID);
    v("PlayerProfileCC", self.PlayerProfileCC);
    v("betAmount", self.betAmount);
  }
};

// Every member kind the binary format carries.
struct Everything {
  static constexpr const char* WireTypeName = "Velmora.Everything";
  bool flag = false;
  std::uint8_t small = 0;
  long long big = 0;
  float ratio = 0;
  double precise = 0;
  Rank rank = Rank::Wild;
  std::string text;
  // The same record type appears by value here, as a null pointer in noCard and as a list of
  // pointers in cards, so those paths are covered side by side.
  ProfileCard inlineCard;
  std::shared_ptr<ProfileCard> noCard;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<std::shared_ptr<ProfileCard>> cards;
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("flag", self.flag);
    v("small", self.small);
    v("big", self.big);
    v("ratio", self.ratio);
    v("precise", self.precise);
    v("rank", self.rank);
    v("text", self.text);
    v("inlineCard", self.inlineCard);
    v("noCard", self.noCard);
    v("numbers", self.numbers);
    v("words", self.words);
    v("cards", self.cards);
  }
};

}  // namespace fixtures

// A specialization has to be declared in a namespace that encloses the template, hence the break
// in fixtures. It must also come before the first use that would instantiate WireType for
// ProfileCard.
template <>
struct nrbf::WireType<fixtures::ProfileCard> {
  static constexpr const char* name = "PlayerProfileCC";
};

namespace fixtures {

// Values derive from i so that mixed-up records are noticed: Card(2) is "Seat 2", "PF14", avatar
// 2, an empty address and 2000 coins.
inline ProfileCard Card(int i) {
  return ProfileCard{"Seat " + std::to_string(i), "PF" + std::to_string(i * 7), i, "", 1000 * i};
}

// Seats count from 1, so Roster(2) holds players 1 and 2 with bets of 100 and 200, each with a
// card of its own. Zero or a negative number gives an empty list.
inline std::vector<JoinMessage> Roster(int seats) {
  std::vector<JoinMessage> roster;
  for (int i = 1; i <= seats; ++i)
    roster.push_back(JoinMessage{i, std::make_shared<ProfileCard>(Card(i)), 100 * i});
  return roster;
}

}  // namespace fixtures

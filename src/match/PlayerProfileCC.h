/*
 * Holds a seat's name, backend id, avatar and coin count as a plain value. Setters exist just for
 * the name and the avatar address, and a single field list serves code that reads or writes the
 * whole card.
 */
#pragma once

#include <string>

namespace Velmora {

// The profile card that describes a seat to the other players and in saved matches.
class PlayerProfileCC {
 public:
  PlayerProfileCC() = default;
  PlayerProfileCC(std::string playerName, std::string playFabID, int avatarID,
                  std::string avatarURL, int totalCoins)
      : _playerName(std::move(playerName)),
        _playFabID(std::move(playFabID)),
        _avatarID(avatarID),
        _avatarURL(std::move(avatarURL)),
        _totalCoins(totalCoins) {}

  const std::string& playerName() const { return _playerName; }
  const std::string& playFabID() const { return _playFabID; }
  int avatarID() const { return _avatarID; }
  const std::string& avatarURL() const { return _avatarURL; }
  int totalCoins() const { return _totalCoins; }

  void UpdateName(std::string name) { _playerName = std::move(name); }
  void UpdateAvatarURL(std::string url) { _avatarURL = std::move(url); }

  std::string ToString() const;

  // Self may be const or not, so the same list works for reading and for writing through the
  // references. The visitor sees the quoted names, so renaming one changes the key it works with.
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("_playerName", self._playerName);
    v("_playFabID", self._playFabID);
    v("_avatarID", self._avatarID);
    v("_avatarURL", self._avatarURL);
    v("_totalCoins", self._totalCoins);
  }

 private:
  std::string _playerName;
  std::string _playFabID;
  int _avatarID = 0;
  std::string _avatarURL;
  int _totalCoins = 0;
};

}  // namespace Velmora

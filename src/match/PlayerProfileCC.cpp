/*
 * Renders a profile card as text, filling the numbered slots in the order of the arguments.
 */
#include "match/PlayerProfileCC.h"

#include "match/Text.h"

namespace Velmora {

std::string PlayerProfileCC::ToString() const {
  return Format(
      "PlayerProfileCC _playerName {0} _playFabID {1} _avatarID {2} _avatarURL {3} _totalCoins {4}",
      _playerName, _playFabID, _avatarID, _avatarURL, _totalCoins);
}

}  // namespace Velmora

#pragma once

#include <memory>
#include <vector>

#include "PlayerAccess.h"
#include "match/VelmoraGame.h"

namespace Velmora::Testing {

// An online match as the master deals it: seats with `humans[i]` true are people (actor i + 1),
// the others computer seats; every hand dealt and the first discard turned.
inline std::shared_ptr<VelmoraGame> DealtOnlineMatch(const std::vector<bool>& humans,
                                                     int current = 0) {
  const int seats = static_cast<int>(humans.size());
  auto game = std::make_shared<VelmoraGame>(seats, PlayModes::OnlineRandom, false, 1, true);
  for (int id = 0; id < seats; ++id) {
    PlayerAccess::players(*game)[static_cast<std::size_t>(id)] = std::make_shared<Player>(
        PlayerType::Opponent, id, !humans[static_cast<std::size_t>(id)], 100);
  }
  game->MoveCardToDiscardPile(game->GetTopCardFromDeck(true));
  for (const PlayerPtr& seat : game->players())
    PlayerAccess::hand(*seat) = game->deck->GetRandomCards(VelmoraGame::HANDCARDSSIZE);
  PlayerAccess::SetCurrentIndex(*game, current);
  return game;
}

}  // namespace Velmora::Testing

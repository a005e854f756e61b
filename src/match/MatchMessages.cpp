/*
 * Turns two of the room messages into readable text, printing the word null for a missing card or
 * player so that a partly filled record can still be formatted.
 */
#include "match/MatchMessages.h"

#include "match/Text.h"

namespace Velmora {

std::string PUNMoveMessage::ToString() const {
  // The drop side and the acting player's record are left out of this text.
  return Format(
      "PUNMoveMessage Player id {0} cardDropCellType {1} dropCellID {2} cardDragSourceType {3} "
      "\ncard {4}",
      playerID, cardDropCellType, dropCellID, cardDragSourceType, card ? card->ToString() : "null");
}

std::string PUNOnOpponentHit::ToString() const {
  return Format("PUNOnOpponentHit Player id {0} playerWhoHit {1} playerWhoGotHit {2} hitCard {3}",
                playerID, playerWhoHit ? playerWhoHit->ToString() : "null",
                playerWhoGotHit ? playerWhoGotHit->ToString() : "null",
                hitCard ? hitCard->ToString() : "null");
}

}  // namespace Velmora

#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "table/TableLayout.h"

namespace Velmora {

class UIPlayer;
class UIVelmoraGame;

// Where an opponent's panel and piles are, so the table can move the seat for the number of
// players (its parts side by side at the top, one above the other at the sides).
class OpponentSeatFrame : public platform::Component {
 public:
  platform::RectTransform* root = nullptr;
  platform::RectTransform* panel = nullptr;
  platform::RectTransform* piles = nullptr;
  platform::RectTransform* bubble = nullptr;
  platform::RectTransform* skip = nullptr;
  void Place(const TableLayout::SeatPlace& place);
};

// The local seat: hand row, panel, build piles, sort, confirm and cancel, discard target.
UIPlayer* BuildLocalSeat(platform::RectTransform* table, UIVelmoraGame& game);
// An opponent's panel with its piles, skip target and buttons.
UIPlayer* BuildOpponentSeat(platform::RectTransform* table, int index);

}  // namespace Velmora

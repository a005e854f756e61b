#pragma once

#include "platform/math/Vector.h"

namespace Velmora {

// Where things sit on the table, in canvas units (1280 wide; 720 tall at 16:9, more on squarer
// screens). The one place in code for the positions and sizes of the game scene; colours,
// label heights and card symbols come from the skin's table assets.
namespace TableLayout {

// A card object at scale 1; the hand and the piles show it at 0.5 or 0.3.
inline constexpr platform::Vector2 kCardSize{176, 248};
// The hand row, above the bottom edge.
inline constexpr float kHandY = 72;
// The local build piles, above the bottom edge; a part's row width.
inline constexpr float kLocalPilesY = 206;
inline constexpr float kLocalPartWidth = 372;
inline constexpr float kLocalPartGap = 408;
// Deck and discard pile, from the centre.
inline constexpr platform::Vector2 kDeck{-74, 28};
inline constexpr platform::Vector2 kDiscard{74, 28};
// An opponent's panel and the rows of his piles.
inline constexpr platform::Vector2 kPanelSize{236, 92};
inline constexpr float kOpponentPartWidth = 300;
// The local player's panel, above the hand at the left; the sort and confirm buttons at the right.
// Both keep clear of the screen's edge, turn marker included.
inline constexpr platform::Vector2 kLocalPanel{132, 206};
inline constexpr platform::Vector2 kLocalButtons{-132, 206};
// The toast, from the centre: above the piles, clear of the hand and of every seat.
inline constexpr platform::Vector2 kToast{0, 190};

// Where an opponent seat goes: its anchor on the canvas (0..1), the panel's offset from it,
// where its piles, its chat bubble and its skip button sit from the panel.
struct SeatPlace {
  platform::Vector2 anchor;
  platform::Vector2 panel;
  platform::Vector2 piles;
  platform::Vector2 bubble;
  platform::Vector2 skip;
  // Parts side by side (top seat) or one above the other (side seats).
  bool stacked;
};

// The top seat's piles stop short of the HUD's coins and buttons at the top right. Bubbles and
// skip buttons sit towards the middle of the table, where no seat or pile is.
inline constexpr SeatPlace kTop{{0.5f, 1}, {-420, -60}, {440, 0}, {140, -134}, {140, -80}, false};
// The side seats' piles hang below their panels, clear of the hand-count badge.
inline constexpr SeatPlace kLeft{{0, 0.5f}, {140, 170}, {192, -92}, {230, 50}, {200, 0}, true};
inline constexpr SeatPlace kRight{{1, 0.5f}, {-140, 170}, {-192, -92}, {-230, 50}, {-200, 0}, true};

// The places of seats 1..3 for a match of `seats` players (seat 0 is the hand).
inline const SeatPlace* OpponentPlace(int seats, int seat) {
  static constexpr const SeatPlace* kTwo[] = {&kTop};
  static constexpr const SeatPlace* kThree[] = {&kLeft, &kRight};
  static constexpr const SeatPlace* kFour[] = {&kLeft, &kTop, &kRight};
  if (seat < 1 || seat >= seats) return nullptr;
  if (seats == 2) return kTwo[0];
  if (seats == 3) return kThree[seat - 1];
  return seat <= 3 ? kFour[seat - 1] : nullptr;
}

}  // namespace TableLayout
}  // namespace Velmora

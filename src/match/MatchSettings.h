#pragma once

#include "match/CardTypes.h"

namespace Velmora {

// The choices made outside a match that hold for the whole of it. The match manager takes them
// from the menu's hub when it creates or installs a match; the rules read them here, never the
// hub. Play mode, seats and the turn timer are the match's own record fields.
struct MatchSettings {
  // Every new seat starts in this phase (developer commands move it).
  GamePhases startPhase = GamePhases::TwoSetsOfThree;
  bool shuffleDeck = true;
  // The developer's crafted hand for seat 0 in the testing deal.
  bool testingPhases = false;
  // The computer plays seat 0 of an offline match too (simulator and tests).
  bool computerPlaysLocalSeat = false;
  // The match is a restored save: seat 0 takes the live profile's name and avatar.
  bool restoringSave = false;
  bool showingTutorial = false;
  int tutorialStep = 0;
};

}  // namespace Velmora

#pragma once

#include <optional>
#include <utility>

#include "core/LKeys.h"
#include "match/Card.h"

// The match engine's part of the Game hub: the phase table and the meld checks. The checks
// never change the list they are given and answer false on short, empty or odd input.
namespace Game {

// The phase every new seat starts in (developer commands move it).
inline Velmora::GamePhases gameStartPhase = Velmora::GamePhases::TwoSetsOfThree;

using PhaseTypes = std::pair<std::optional<BuildPhaseType>, std::optional<BuildPhaseType>>;
using PhaseCounts = std::pair<std::optional<int>, std::optional<int>>;

PhaseTypes GetGamePhaseType(Velmora::GamePhases phase);
PhaseCounts GetGamePhaseCardsCount(Velmora::GamePhases phase);
std::pair<std::optional<LKeys>, std::optional<LKeys>> GetPhaseName(Velmora::GamePhases phase);

bool IsValidSet(const Velmora::CardList& cards, int requiredCardsCount, bool checkCompleteSet);
bool IsValidRun(const Velmora::CardList& cards, int requiredCardsCount, bool checkCompleteSet);
bool IsValidColorSet(const Velmora::CardList& cards, int requiredCardsCount, bool checkCompleteSet);
bool IsAllWildCards(const Velmora::CardList& cards);
bool IsAllSkipCards(const Velmora::CardList& cards);

// The check of one kind of meld.
bool IsValidMeld(BuildPhaseType type, const Velmora::CardList& cards, int requiredCardsCount,
                 bool checkCompleteSet);

}  // namespace Game

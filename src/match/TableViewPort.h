#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/Card.h"

namespace Velmora {

class Player;
class VelmoraGame;

// A seat's view (the local hand or an opponent's panel). The match has already changed the
// model when it calls; the view only shows it.
class SeatView {
 public:
  virtual ~SeatView() = default;
  virtual void ToggleHandInteractive(bool /*enable*/) {}
  virtual void ToggleConfirmBuildPileButton(bool /*enable*/) {}
  virtual void OnOpponentAddNewCardOnCompletedPhase(const CardPtr& /*card*/, int /*pileIndex*/,
                                                    DropCellSides /*side*/) {}
  virtual bool hasAnyCardsInBuildPile() const { return false; }
  // What the computer player's moves show (the seat's own panel, or the local hand).
  virtual void CancelBuildPileDrop() {}
  virtual void OnOpponentCompletedPhase() {}
  virtual void OnOpponentValidBuildPileDrop(const CardPtr& /*card*/, int /*pileIndex*/,
                                            CardDragSourceType /*source*/, DropCellSides /*side*/) {
  }
  virtual void UpdateOppHandCardsCount() {}
  virtual void OnAIEndTurnByDiscardingTheHandCard(const CardPtr& /*card*/) {}
  virtual void OnEndTurnByDiscardingTheHandCard(const CardPtr& /*card*/) {}
  virtual void HitPlayerWithSkipCard(const CardPtr& /*card*/) {}
  // Another device's steps, already applied to the model: a card laid on this seat's pile by
  // another seat, and this seat marked skipped by a skip card.
  virtual void OnOpponentHitPlayer(const CardPtr& /*card*/, Player& /*playerWhoHit*/,
                                   int /*pileIndex*/, DropCellSides /*side*/) {}
  virtual void OnHitPlayerWithSkipCard() {}
  virtual void ToggleTurnTimer(bool /*show*/) {}
};

// The table view of the game scene, as the match drives it.
class TableView {
 public:
  virtual ~TableView() = default;

  // Seats for a hand, a loaded match, or one replaced record.
  virtual void PreparePlayersUI(const std::vector<std::shared_ptr<Player>>& /*players*/,
                                bool /*isNextPhase*/) {}
  virtual void LoadGameUI(VelmoraGame& /*game*/) {}
  virtual void SyncUIPlayer(Player& /*player*/) {}
  // The hand is over: every card object back to the pool (the match has emptied the seats).
  virtual void ClearCurrentPhase(int /*playersCount*/) {}
  virtual void Dispose() {}

  // The deck shows its top card (none when no draw is possible).
  virtual void ShowDeckTopCard(const CardPtr& /*card*/, bool /*canTap*/) {}
  virtual void TopDeckCardToggleInteractive(bool /*enable*/) {}
  virtual void ToggleDeckHighlight(bool /*show*/) {}
  // The first discard of a hand flies from the deck to the discard pile.
  virtual void ShowFirstDiscard(const CardPtr& /*card*/) {}
  virtual void RemoveTopDiscardPileCard() {}
  virtual void TopDiscardPileCardToggleInteractive(bool /*enable*/) {}
  virtual void ToggleDiscardPileHighlight(bool /*show*/) {}

  // The local seat's hand takes drags or not.
  virtual void ToggleHandInteractive(bool /*enable*/) {}
  virtual void OnTurnSetToSkippedPlayer(int /*playerID*/) {}
  // A remote seat drew `count` cards from that source (the model has them already).
  virtual void OnAddCardsToHandToUIOpponent(int /*count*/, CardDragSourceType /*source*/) {}
  virtual void HideAllSkipButtons() {}
  virtual void HideAllplayersTurnTimers() {}
  virtual void PlayBuildDeckAnimation(std::string_view /*key*/, int /*buildPileIndex*/,
                                      float /*delay*/, bool /*loop*/) {}

  virtual SeatView* LocalSeatView() { return nullptr; }
  virtual SeatView* FindUIPlayerWithID(int /*id*/) { return nullptr; }
};

// The game scene around the table: cover, phase-progress panel, game over.
class SceneControllerPort {
 public:
  virtual ~SceneControllerPort() = default;
  // Whether the HUD scene is up (it starts the first turn of a hand when its panel closes).
  virtual bool IsHudSceneLoaded() const { return false; }
  virtual void ShowScreenFadeInAnimation() {}
  virtual void HideScreenFadeInAnimation() {}
  virtual void ShowPhaseCompletePanel(bool /*isNextPhase*/) {}
  virtual void SetPhasePanelShowing(bool /*showing*/) {}
  virtual bool IsPhasePanelShowing() const { return false; }
  // Seconds the phase panel's countdown has left (1 without a panel).
  virtual double PhasePanelCountdown() const { return 1.0; }
  virtual void ShowGameOverScreen() {}
  virtual bool IsGameplayScreenShowing() const { return false; }
  // Leaves the game scene for the menu.
  virtual void LoadIntroScene() {}
  // A player left the room (null: one without a seat); the match has handed his seat over.
  virtual void OnPhotonPlayerLeftTheRoom(Player* /*player*/) {}
  virtual bool IsGameOverScreenShowing() const { return false; }
  virtual void OnAppPause(bool /*paused*/) {}
  // From the room manager: the connection went while the game-over screen shows.
  virtual void OnDisconnectedInGameOverScreen() {}
};

// Toasts and dialogs the match raises.
class DialogPort {
 public:
  virtual ~DialogPort() = default;
  virtual void ShowToastMessage(std::string_view /*text*/, float /*seconds*/) {}
  virtual void HideLoadingScreen() {}
  // A one-button notice; the answer runs once the player closes it (never, without a dialog).
  virtual void ShowMessage(std::string_view /*title*/, std::string_view /*body*/,
                           std::string_view /*ok*/, std::function<void()> /*answered*/) {}
};

}  // namespace Velmora

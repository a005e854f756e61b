/*
 * Declares the table component, which the match commands through the overrides and other code uses
 * through the plain public methods. The scene builder fills in the public pointers; labels,
 * highlights and covers may stay null, as the code tests them before use. Cards are held by raw
 * pointer in discardPile and _topDeckCard, and spawning and despawning go through the table
 * manager, so these pointers must be dropped when their views are. Lookups answer null when no
 * seat or card fits.
 */
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/TableViewPort.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velmora {

// Pointers are all this header needs, so including it does not pull in the card and seat headers.
class UICard;
class UIPlayer;
class UIPhasesDropZone;

// The table of the game scene: four seats, the deck with its one face-down card object, the
// discard pile, their highlights and two covers. The match drives it through its TableView
// port; everything else reaches it through the table manager's forwarders.
class UIVelmoraGame : public platform::Component, public TableView {
 public:
  // --- set by the scene builder
  platform::RectTransform* _deckParent = nullptr;
  platform::RectTransform* _discardPileParent = nullptr;
  platform::RectTransform* gameSceneRoot = nullptr;
  // Indexed by place at the table, not by player id: online, the local player takes index 0
  // whatever his id. Entries may be null, and a seat may be without a player.
  std::array<UIPlayer*, 4> players{};
  platform::SceneObject* deckHightlight = nullptr;
  platform::SceneObject* disacrdPileHightlight = nullptr;
  platform::CanvasGroup* _preloadBlackScreen = nullptr;
  platform::CanvasGroup* _semiTransparentBlackScreen = nullptr;
  platform::SceneObject* testGameUI = nullptr;
  // Shows rank, id and remaining count of the card last fetched by CreateDeckTopCard, while
  // deckCountLabel is rewritten each frame with the remaining count alone.
  platform::Text* deckCountText = nullptr;
  platform::Text* deckCountLabel = nullptr;
  // Places the seats for a number of players (the scene's layout).
  std::function<void(int seats)> arrangeSeats;

  // Bottom card first, top card last. The vector does not own the views; taking one out leaves it
  // in the scene.
  std::vector<UICard*> discardPile;

  platform::RectTransform* deckParent() const { return _deckParent; }
  platform::RectTransform* discardPileParent() const { return _discardPileParent; }
  platform::RectTransform* GameSceneRoot() const { return gameSceneRoot; }
  UICard* topDeckCard() const { return _topDeckCard; }
  // Null for an empty pile, where back() would be undefined.
  UICard* topDiscardPileCard() const { return discardPile.empty() ? nullptr : discardPile.back(); }

  // --- seat lookup
  UIPlayer* FindPlayerWithID(int id) const;
  UIPlayer* FindPlayerWithPlayfabID(const std::string& id) const;
  UIPlayer* GetNextPlayer(int playerID) const;
  // Offline, seats follow the player list, so index 0 is the list's first player.
  UIPlayer* offlineLocalPlayer() const { return players[0]; }
  UIPlayer* networkLocalPlayer() const;
  UIPhasesDropZone* GetPlayerCurrentDropZone(int id) const;

  // --- deck and discard pile
  UICard* CreateDeckTopCard(bool canTap, bool getAndRemove);
  void ResetTopDeckCard();
  // The returned view already belongs to the pile; null means there was no deck card to move.
  UICard* MoveTopDeckCardToDiscardPile(bool syncWithNetworkPlayers);
  UICard* CreateTopDiscardPileCard(const CardPtr& card, bool canTap);
  // Expects a view that is already on the table, unlike CreateTopDiscardPileCard, which spawns
  // one.
  UICard* MoveCardToDiscardPile(UICard* uiCard, float time);

  // --- drop cells, skip buttons, covers
  void ShowPossibleOpponentsSkipDropCell();
  void ShowPossibleOpponentsSkipButtons();
  void HideAllplayersSkipDropCell(bool hideSkipButtons);
  void HideAllplayersBuildPileDropCell();
  void ToggleBlackoutScreen(bool show, float time);
  void ToggleSemiTransparentBlackoutScreen(bool show, float time);
  void OnMessageRecieved(const std::string& sender, const std::string& message);
  void OnAddCardsToHandToOpponent(int /*count*/, CardDragSourceType /*source*/) {}

  // --- TableView
  void PreparePlayersUI(const std::vector<std::shared_ptr<Player>>& players,
                        bool isNextPhase) override;
  void LoadGameUI(VelmoraGame& game) override;
  void SyncUIPlayer(Player& player) override;
  void ClearCurrentPhase(int playersCount) override;
  void Dispose() override;
  void ShowDeckTopCard(const CardPtr& card, bool canTap) override;
  void TopDeckCardToggleInteractive(bool enable) override;
  void ToggleDeckHighlight(bool show) override;
  void ShowFirstDiscard(const CardPtr& card) override;
  void RemoveTopDiscardPileCard() override;
  void TopDiscardPileCardToggleInteractive(bool enable) override;
  void ToggleDiscardPileHighlight(bool show) override;
  void ToggleHandInteractive(bool enable) override;
  void OnTurnSetToSkippedPlayer(int playerID) override;
  void HideAllplayersTurnTimers() override;
  // Returns the seat through its SeatView interface, so the match need not know UIPlayer.
  SeatView* LocalSeatView() override;
  SeatView* FindUIPlayerWithID(int id) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // CreateDeckTopCard and ShowDeckTopCard both end here, which keeps the handling of the deck's
  // view in one place.
  UICard* ShowDeckCard(const CardPtr& card, bool canTap);
  void UpdateDeckCount();
  void Fade(platform::CanvasGroup* cover, bool show, float time);
  // Null while the deck shows no card; the next card shown then spawns a view.
  UICard* _topDeckCard = nullptr;
  platform::Subscription _chat;
};

}  // namespace Velmora

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "match/VelmoraGameManager.h"
#include "platform/scene/Component.h"
#include "platform/tween/Pool.h"
#include "platform/ui/RectTransform.h"
#include "table/GameAssetsReference.h"

namespace Velmora {

class TablePorts;
class UICard;
class UIPlayer;
class UIPhasesDropZone;
class UIVelmoraGame;

// The game scene's match manager with its table side: it owns the match manager, the card
// object pool and the skin's table assets, installs the table into the match's ports, and
// forwards what card views, drop cells and seats ask of the table. Every forwarder answers its
// nothing value (null, none, false) while the table or the match is missing.
class TableManager : public platform::Component {
 public:
  inline static TableManager* instance = nullptr;

  TableManager();
  ~TableManager() override;

  // --- set by the scene builder before the object wakes
  platform::RectTransform* canvasRoot = nullptr;
  platform::Handle<UIVelmoraGame> uiGame;
  // Builds one card object under the parent (the scene's card prefab).
  platform::ObjectPool::Factory cardPrefab;
  // Start the match half a second after the scene starts (off in tests that start it by hand).
  bool startMatchOnStart = true;

  VelmoraGameManager& gameManager() { return *_manager; }
  GameAssetsReference& gameAssetsReference() { return _assets; }
  void SetAssets(GameAssetsReference assets);

  // --- card object pool
  UICard* SpawnCard(platform::RectTransform* parent, platform::Vector2 position);
  void DespawnCard(UICard* card);
  void DespawnAllCards();
  std::size_t liveCardObjects() const;
  std::size_t restingCardObjects() const;

  // Whether the local player may still play this hand card now: his turn under way, drawn,
  // not yet discarded nor timed out, and the card still in his hand.
  bool LocalPlayerMayPlay(const CardPtr& card) const;

  // --- forwarders
  Player* localPlayer() const;
  UIPlayer* localUIPlayer() const;
  const std::vector<PlayerPtr>* players() const;
  platform::RectTransform* gameSceneRoot() const;
  platform::Vector2 ScreenPointToLocalPointInRectangle(platform::Vector2 screen,
                                                       platform::RectTransform* parent) const;
  platform::RectTransform* deckParent() const;
  platform::RectTransform* discardPileParent() const;
  int remainingCardsInDeck() const;
  CardPtr topDiscardPileCard() const;
  UICard* topDiscardPileUICard() const;
  UICard* topDeckUICard() const;
  std::vector<Player*> GetAllOpponentsWhoFinishedCurrentPhase() const;
  std::optional<PUNBuildPilesSyncMessage> GetBuildPilesOfPlayer(int id) const;
  UIPlayer* FindUIPlayerWithID(int id) const;
  UIPhasesDropZone* localPlayerCurPhaseDropZone() const;
  UIPhasesDropZone* GetPlayerCurPhaseDropZone(int id) const;
  void OnDeckTap(const CardPtr& card) const;
  void OnDiscardPileTap(const CardPtr& card) const;
  void ToggleDiscardPileHighlight(bool show) const;
  void ToggleDeckHighlight(bool show) const;
  void ShowPossibleOpponentsSkipDropCell() const;
  void ShowPossibleOpponentsSkipButtons() const;
  void HideAllplayersBuildPileDropCell() const;
  void HideAllplayersSkipDropCell(bool hideSkipButtons) const;
  void HideAllplayersTurnTimers() const;
  UICard* TopDeckCardToggleInteractive(bool enable) const;
  UICard* TopDiscardPileCardToggleInteractive(bool enable) const;
  UICard* MoveUICardToDiscardPile(UICard* card) const;
  UIPhasesDropZone* ShowLocalPlayerBuildPile(GamePhases phase) const;
  void EndCurrentPhaseLocalUIPlayer() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  std::unique_ptr<VelmoraGameManager> _manager;
  GameAssetsReference _assets;
  std::unique_ptr<platform::ObjectPool> _pool;
  std::unique_ptr<TablePorts> _ports;
};

}  // namespace Velmora

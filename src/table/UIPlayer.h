#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "match/TableViewPort.h"
#include "platform/scene/Component.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace OvraUiFramework {
class UIButton;
}

namespace Velmora {

class UICard;
class UIDropCell;
class UIPhasesDropZone;

// The seat view of one player: seat 0 is the device's own hand, the others are the opponents'
// panels. It has no rules: it follows its player's events and turns them into card objects,
// labels and animations. Definitions: UIPlayer.cpp (binding, profile, hand), UIPlayerMoves.cpp
// (the local seat's moves, turn and skip), UIPlayerOpponent.cpp (what other seats show).
class UIPlayer : public platform::Component, public SeatView {
 public:
  static constexpr platform::Vector2 LOCALPLAYERCARDSCALE{0.5f, 0.5f};
  static constexpr platform::Vector2 OPPONENTPLAYERCARDSCALE{0.3f, 0.3f};
  static constexpr platform::Vector2 DECKCARDSCALE{0.5f, 0.5f};
  // Hand card objects a seat shows at most.
  static constexpr int kMaxHandObjects = 11;

  // --- scene references, set by the scene builder
  platform::SceneObject* playerRoot = nullptr;
  platform::SceneObject* timerImage = nullptr;
  platform::Text* nameLabel = nullptr;
  platform::Text* currentPhaseIDLabel = nullptr;
  platform::Text* debugHandCardsText = nullptr;
  platform::Image* profileImage = nullptr;
  platform::RectTransform* handCardsParent = nullptr;
  std::vector<platform::SceneObject*> handCardsRects;
  platform::SceneObject* _skippedTurnIcon = nullptr;
  platform::SceneObject* turnTimer = nullptr;
  platform::SceneObject* confirmBuildPileButtonPanel = nullptr;
  platform::ClipPlayer* phaseCompleteAnimation = nullptr;
  OvraUiFramework::UIButton* confirmBuildPileButton = nullptr;
  platform::Text* turnTimerLabel = nullptr;
  UIDropCell* _uiDiscardDropCell = nullptr;
  platform::SceneObject* chatBubble = nullptr;
  platform::Text* chatBubbleText = nullptr;
  platform::SceneObject* completedHandDebugTick = nullptr;
  platform::SceneObject* skipButton = nullptr;
  platform::SceneObject* _addAsFriendButton = nullptr;
  platform::Text* handCardsCount = nullptr;
  platform::RectTransform* opponentDummyCard = nullptr;
  UIDropCell* _skipDropCell = nullptr;
  std::array<UIPhasesDropZone*, kPhaseCount> _uiPhasesDropZones{};

  // --- run-time state
  std::vector<UICard*> handCards;
  std::vector<UICard*> buildPileOne;
  std::vector<UICard*> buildPileTwo;

  // --- accessors
  Player* player() const { return _player.lock().get(); }
  int seatID() const { return _seatID; }
  int sortType() const { return _sortType; }
  platform::RectTransform* HandCardsParent() const { return handCardsParent; }
  bool hasPlayer() const { return player() != nullptr; }
  bool isLocalPlayer() const;
  int id() const;
  bool canBeHitWithSkipCard() const;
  std::string playfabID() const;
  UIPhasesDropZone* curPhaseDropZone() const;
  void ToggleVisibility(bool show);
  void ToggleSkippedIcon(bool show);

  // --- binding and lifecycle (UIPlayer.cpp)
  void PreparePlayer(Player& p, int seatID, bool createProfile, bool isNextPhase);
  void RemoveListeners();
  void EndCurrentPhase();
  void LoadSavedGameUI();
  void CreatePlayerProfile();
  void ShowCurrentPhaseToast();
  UIPhasesDropZone* ShowBuildPile(GamePhases curPhase);

  // --- the local hand (UIPlayer.cpp)
  void SortCards();
  void SortHandCardsByRank(bool showToast);
  void SortHandCardsByColor(bool showToast);
  void ReArrangeHandCards(bool reArrangeBuildPile);
  void ReArrangeLocalPlayerhand();
  void ToggleHandInteractive(bool enable) override;
  void AddCardToHand(UICard* card) { handCards.push_back(card); }
  void InsertCardsToHand(UICard* card, int insertIndex);
  UICard* FindHandCardByRank(CardRank rank) const;
  UICard* GetTopUICardFromTheBuildPile(int pileID, bool remove);
  void UpdateDebugHandCardsText();
  void onCardsAddedToHand(const CardList& cards, CardDragSourceType source);

  // --- the local seat's moves, turn and skip (UIPlayerMoves.cpp)
  void OnPlayerValidDrop(CellType dropCellType, int dropCellID, UICard* uiCard,
                         CardDragSourceType cardDragSourceType,
                         platform::RectTransform* dropCellRect, DropCellSides dropCellSide,
                         PlayerType playerDroppedOn);
  void MoveCardFromHandToDiscardPile(UICard* card);
  void MoveCardToBuildPile(UICard* card, int buildCellIndex, CardDragSourceType source,
                           DropCellSides side, PlayerType playerDroppedOn);
  void MoveUICardToBuildPile(UICard* uiCard, int buildPileIndex, DropCellSides side);
  void MoveUICardsToBuildPile(const std::vector<UICard*>& cards, int buildPileIndex);
  void ConfirmBuildPileDrop();
  void CancelBuildPileDrop() override;
  void ToggleConfirmBuildPileButton(bool enable) override;
  bool hasAnyCardsInBuildPile() const override;
  void OnEndTurnByDiscardingTheHandCard(const CardPtr& discardedCard) override;
  void onMyTurnBegin(bool completedPhase);
  void OnTimerTick(int tick);
  void onMyTurnEnd(bool completedPhase);
  void ToggleTurnTimer(bool show) override;
  void HitPlayerWithSkipCard(const CardPtr& card) override;
  void HitPlayerWithSkipCard();
  void SkipThisPlayer();
  // The skip card the local player has just played hits this seat, through the match; shown
  // only when the match took it.
  bool HitWithLocalSkip();
  void ToggleSkipDropCell(bool show);
  void ToggleSkipButton(bool show);
  void HideAllBuildPileDropCells();
  void OnTurnSetToSkippedPlayer();

  // --- what other seats show (UIPlayerOpponent.cpp)
  void OnOpponentDraw(const CardList& cards, CardDragSourceType source);
  void UpdateOpponentDummyHandCards(int cardsCount, bool showAnimation, CardDragSourceType source);
  void onValidOpponentDiscardPileDrop(const CardPtr& card, int dropCellID,
                                      CardDragSourceType source, CellType cardDropCellType,
                                      DropCellSides dropCellSide);
  void OnAIEndTurnByDiscardingTheHandCard(const CardPtr& discardedCard) override;
  void OnOpponentValidBuildPileDrop(const CardPtr& card, int buildcellIndex,
                                    CardDragSourceType source, DropCellSides dropCellSide) override;
  void OnOpponentAddNewCardOnCompletedPhase(const CardPtr& card, int buildcellIndex,
                                            DropCellSides side) override;
  void OnOpponentCompletedPhase() override;
  void OnOppPlayerHitMe(UICard* uiCard, int buildPileIndex, DropCellSides side,
                        Player* playerWhoHit, platform::RectTransform* rectTransformOfPlayerWhoHit);
  void OnOpponentHitPlayer(const CardPtr& card, Player& playerWhoHit, int buildPileIndex,
                           DropCellSides side) override;
  void OnHitPlayerWithSkipCard() override;
  void UpdateOppHandCardsCount() override;
  void ShowChatMessage(const std::string& message);
  void HideChatBubble();
  void ToggleAddFriendsButton(bool show);
  void AddAsFriend();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void SortHand(bool byColor);
  // Sorts the hand's objects by rank or colour; equal keys keep their order.
  void SortHandObjects(bool byColor);
  void ShowDummyHandCardAnimation(platform::RectTransform* card, float time,
                                  CardDragSourceType source, bool despawnOnComplete);
  UICard* SpawnAtSeat(const CardPtr& card, CardDragSourceType source, float scale);
  void MoveCardsBackToHandFromBuildPile();
  bool OnlineTimerInForce() const;

  std::weak_ptr<Player> _player;
  int _seatID = 0;
  int _sortType = 0;
  // The hand's objects as they were when the first card of this turn's staging left it.
  std::vector<UICard*> _handBeforeStaging;
  platform::RoutineHandle sortHandsRoutine;
  platform::SubscriptionList _listeners;
  platform::Subscription _timerTick;
};

}  // namespace Velmora

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "match/Card.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Pool.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace Velmora {

class Player;

// The on-screen object of one card: face or back, a flip, dragging from the local hand with a
// preview of the cells that may take it, and taps on the deck card and the top discard card.
// Every card object on the table comes from the table's card pool and goes back to it.
class UICard : public platform::Component,
               public platform::IBeginDragHandler,
               public platform::IDragHandler,
               public platform::IEndDragHandler,
               public platform::IPointerClickHandler,
               public platform::IPoolable {
 public:
  static constexpr float CARDFLIPTIME = 0.2f;
  // Where a card rests off screen when it has no parent to go to.
  static constexpr platform::Vector2 kOffScreen{-1000, -500};
  // How far above the pointer a dragged card floats.
  static constexpr float kDragLift = 40;

  using OnComplete = std::function<void(UICard*)>;

  // --- parts of the object, set when it is built
  platform::Image* cardFaceImage = nullptr;
  platform::Image* cardBGImage = nullptr;
  platform::Text* cardRankBigImage = nullptr;
  platform::Text* cardRankSmallTLImage = nullptr;
  platform::Text* cardRankSmallBRImage = nullptr;
  platform::Image* cardFaceColorImage = nullptr;
  // The white window behind the big symbol; shown when the symbol would not stand out on the
  // plate.
  platform::Image* cardRankWindowImage = nullptr;
  platform::SceneObject* cardOutlineImage = nullptr;
  platform::SceneObject* cardEnabledDebugTick = nullptr;

  bool cardFlipped() const { return _cardFlipped; }
  bool tweeningFlipCard() const { return _tweeningFlipCard; }
  bool selected() const { return _selected; }
  bool draggingCard() const { return _draggingCard; }
  bool dragableCard() const { return _dragableCard; }
  bool tweeningCard() const { return _tweeningCard; }
  bool validDrop() const { return _validDrop; }
  bool didForceDragStop() const { return _didForceDragStop; }
  bool isInteractive() const;
  const CardPtr& card() const { return _card; }
  platform::RectTransform* rect();

  UICard* SetupCard(const CardPtr& card, CardDragSourceType cardDragSourceType,
                    bool isOpponentsWildCard);
  void UpdateCardValue(bool isOpponentsWildCard);
  void FlipCard();
  UICard* QuickFlip();
  UICard* ToggleInteractive(bool canInteract);
  void SetParentAndUpdatePosition(platform::RectTransform* parent, platform::Vector2 pos,
                                  bool tweenCard, float time, bool deSpawnOnComplete,
                                  platform::Ease leanType, OnComplete onComplete = {});
  void SetParentAndUpdatePosition(platform::RectTransform* parent, platform::Vector2 pos);
  void TweenScale(platform::Vector2 scaleTo, float time, OnComplete onComplete = {});
  void SetAsLastSibling();
  void SetAsFirstSibling();
  void SetSiblingIndex(int index);
  UICard* ToggleVisibility(bool show);
  void ToggleCardOutline(bool show);
  void ToggleSelection() { _selected = !_selected; }
  void ConfirmValidDrop(bool validDrop) { _validDrop = validDrop; }
  static bool CheckIfSelectedPhasePartIsComplete(const Player& player, int dropCellID);

  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;
  void OnPointerClick(platform::PointerEventData& e) override;
  void OnTurnTimerTick(int time);

  void OnSpawned() override {}
  void OnDespawned() override;

 protected:
  void OnDisable() override;

 private:
  void ShowBack(bool show);
  void ProcessPossibleDrop();
  void ReturnToPreviousParent(bool interactiveOnArrival);
  void StopMoves();
  void FollowTimer(bool follow);
  platform::CanvasGroup* group();

  bool _cardFlipped = false;
  bool _tweeningFlipCard = false;
  bool _selected = false;
  bool _draggingCard = false;
  bool _dragableCard = false;
  CardPtr _card;
  bool _validDrop = false;
  bool _didForceDragStop = false;
  platform::Handle<platform::RectTransform> myPrevParentRect;
  platform::CanvasGroup* canvasGroup = nullptr;
  platform::RectTransform* myRect = nullptr;
  platform::Handle<platform::RectTransform> myParentRect;
  platform::Vector2 defaultScale{1, 1};
  platform::Vector2 dragStartPos;
  platform::Vector2 velocity;
  // The local player of the match the card was last set up in; its timer is followed while the
  // card is dragged. Held weakly: the match may end while a card rests in the pool.
  std::weak_ptr<Player> localPlayer;
  bool _tweeningCard = false;
  bool didProcessPossibleDrop = false;
  int _myLastSiblingIndex = 0;
  platform::Subscription _timerTick;
  std::uint64_t _moveTween = 0;
};

}  // namespace Velmora

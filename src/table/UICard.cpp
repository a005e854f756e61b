/*
 * Shows one card of the match on a pooled scene object. SetupCard binds the card and resets the
 * view, after which owners switch input, flip, scale or move it, and OnDespawned unbinds it for
 * the next use. Moves, flips and scales are separate tweens that can overlap; only moves are
 * tracked by id, so that a new one can replace the last. The turn timer is followed through a
 * subscription that must end before the object rests.
 */
#include "table/UICard.h"

#include "core/Game.h"
#include "match/Player.h"
#include "platform/Runtime.h"
#include "platform/tween/Tween.h"
#include "table/TableManager.h"

namespace Velmora {

using platform::Ease;
using platform::RectTransform;
using platform::Tweener;
using platform::Vector2;
using platform::Vector3;

namespace {
TableManager* Table() {
  return TableManager::instance;
}
}  // namespace

RectTransform* UICard::rect() {
  if (!myRect) myRect = GetComponent<RectTransform>();
  return myRect;
}

platform::CanvasGroup* UICard::group() {
  if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
  return canvasGroup;
}

// Both switches must be on. The canvas group is read from the cached field, so the answer is false
// until group() has run once.
bool UICard::isInteractive() const {
  return cardFaceImage && cardFaceImage->raycastTarget && canvasGroup &&
         canvasGroup->blocksRaycasts;
}

UICard* UICard::SetupCard(const CardPtr& card, CardDragSourceType cardDragSourceType,
                          bool isOpponentsWildCard) {
  if (cardEnabledDebugTick) cardEnabledDebugTick->SetActive(false);
  if (cardOutlineImage) cardOutlineImage->SetActive(false);
  _card = card;
  // Only the source changes; the card keeps its index in the hand.
  if (_card) _card->UpdateCard(cardDragSourceType, _card->handPileIndex());
  RectTransform* rt = rect();
  myParentRect = rt->parentRect();
  group();
  // The scale at this moment becomes the default, so a caller wanting another one sets it before
  // SetupCard.
  defaultScale = Vector2(rt->localScale());
  ShowBack(false);
  _cardFlipped = _tweeningFlipCard = _selected = _draggingCard = _validDrop = false;
  UpdateCardValue(isOpponentsWildCard);
  FollowTimer(false);
  TableManager* table = Table();
  Player* local = table ? table->localPlayer() : nullptr;
  // Held weakly: the view does not keep a player alive after the match drops him.
  localPlayer = local ? local->weak_from_this() : std::weak_ptr<Player>();
  return this;
}

void UICard::UpdateCardValue(bool isOpponentsWildCard) {
  TableManager* table = Table();
  if (!_card || !table) return;
  const GameAssetsReference& assets = table->gameAssetsReference();
  const int rank = static_cast<int>(_card->cardRank());
  const int color = static_cast<int>(_card->cardColor());
  const platform::Color white = platform::Color::white();
  // Three cases follow. An opponent's wild card shows symbol 0 in white on plate colour 0; a wild
  // or invalid rank shows symbol 0 in the palette's white on the card's own colour; other cards
  // show their rank in the plate's colour with white corners.
  int symbol = rank;
  platform::Color plate = assets.CardColor(color), big = plate, corner = white;
  if (isOpponentsWildCard) {
    symbol = 0;
    plate = assets.CardColor(0);
    big = white;
  } else if (rank == static_cast<int>(CardRank::Wild) || !IsValidRank(_card->cardRank())) {
    symbol = 0;
    big = corner = assets.CardColor(static_cast<int>(CardColors::White));
  }
  const RankSymbol& glyph = assets.RankSprite(symbol);
  cardFaceColorImage->color = plate;
  cardRankBigImage->text = glyph.big;
  cardRankBigImage->color = big;
  // Longer symbols take smaller sizes, so that every one stays inside the window.
  const std::size_t length = glyph.big.size();
  // A symbol of length one, such as "7", gets 92, "12" gets 74, and three or more get 40.
  cardRankBigImage->fontSize = length > 2 ? 40.0f : length == 2 ? 74.0f : 92.0f;
  cardRankSmallTLImage->text = cardRankSmallBRImage->text = glyph.corner;
  cardRankSmallTLImage->color = cardRankSmallBRImage->color = corner;
  // A symbol in the plate's own colour needs the white window behind it.
  if (cardRankWindowImage) cardRankWindowImage->sceneObject()->SetActive(big == plate);
}

void UICard::ShowBack(bool show) {
  if (cardBGImage) cardBGImage->sceneObject()->SetActive(show);
}

UICard* UICard::QuickFlip() {
  _cardFlipped = !_cardFlipped;
  ShowBack(_cardFlipped);
  return this;
}

// Flips in two halves: the width shrinks to zero while the height grows by 0.1, then the card
// opens again to its default scale. The state changes at the start, the picture only in the
// middle.
void UICard::FlipCard() {
  _tweeningFlipCard = true;
  _cardFlipped = !_cardFlipped;
  RectTransform* rt = rect();
  const Vector3 scale = rt->localScale();
  // Unequal sides mean that the width is not at rest, so the height serves for both: 0.2 by 0.5
  // opens to 0.5 by 0.5.
  defaultScale = scale.x != scale.y ? Vector2(scale.y, scale.y) : Vector2(scale);
  Tweener& tweens = Tweener::Current();
  tweens
      .Value(sceneObject(), scale, Vector3(0, scale.y + 0.1f, 1), CARDFLIPTIME,
             [rt](Vector3 s) { rt->SetLocalScale(s); })
      .OnComplete([this, rt, y = scale.y] {
        // At zero width the card cannot be seen, which hides the change of side.
        ShowBack(_cardFlipped);
        Tweener::Current()
            .Value(sceneObject(), Vector3(0, y, 1), Vector3(defaultScale.x, defaultScale.y, 1),
                   CARDFLIPTIME, [rt](Vector3 s) { rt->SetLocalScale(s); })
            .SetEase(Ease::OutBack)
            .OnComplete([this, rt] {
              _tweeningFlipCard = false;
              rt->SetLocalScale(Vector3(defaultScale.x, defaultScale.y, 1));
            });
      });
}

UICard* UICard::ToggleInteractive(bool canInteract) {
  if (cardFaceImage) cardFaceImage->raycastTarget = canInteract;
  if (platform::CanvasGroup* g = group()) g->blocksRaycasts = canInteract;
  // Worked out only when input is switched on; switching it off leaves the last answer standing.
  if (canInteract) _dragableCard = _card && _card->cardDragSourceType() == CardDragSourceType::Hand;
  if (cardEnabledDebugTick) cardEnabledDebugTick->SetActive(Game::testingGame && !canInteract);
  return this;
}

void UICard::StopMoves() {
  // A newer move replaces the one under way, and the row layout of the parent it leaves, so
  // two tweens never pull the card apart.
  Tweener& tweens = Tweener::Current();
  // Cancelled by id, because flips and scales run on the same scene object and should go on.
  if (_moveTween) tweens.Cancel(_moveTween);
  _moveTween = 0;
  tweens.Cancel(platform::TweenTarget::Key(rect()));
}

void UICard::SetParentAndUpdatePosition(RectTransform* parent, Vector2 pos, bool tweenCard,
                                        float time, bool deSpawnOnComplete, Ease leanType,
                                        OnComplete onComplete) {
  RectTransform* rt = rect();
  // No parent means the card leaves the table: it stays under its last parent, or the canvas if
  // that is gone, and the given position is replaced by the off-screen one.
  if (!parent) {
    parent = myParentRect.get();
    if (!parent && Table()) parent = Table()->canvasRoot;
    pos = kOffScreen;
  }
  if (parent) rt->SetParent(parent, true);
  myParentRect = parent;
  rt->SetAsLastSibling();
  StopMoves();
  _tweeningCard = true;
  // The direct path places the card and calls back before returning; deSpawnOnComplete counts only
  // for a tween.
  if (!tweenCard) {
    _tweeningCard = false;
    rt->SetAnchoredPosition(pos);
    if (onComplete) onComplete(this);
    return;
  }
  Tweener& tweens = Tweener::Current();
  platform::Handle<UICard> self(this);
  // The start is read after the change of parent, so both ends of the flight are in the new
  // parent's coordinates.
  _moveTween = tweens
                   .Value(sceneObject(), rt->anchoredPosition(), pos, time,
                          [rt](Vector2 p) { rt->SetAnchoredPosition(p); })
                   .SetEase(leanType)
                   .OnComplete([self, deSpawnOnComplete, onComplete] {
                     UICard* card = self.get();
                     // The handle is empty if the card was destroyed during the flight, and then
                     // onComplete is not called either.
                     if (!card) return;
                     card->_moveTween = 0;
                     card->_tweeningCard = false;
                     if (deSpawnOnComplete && Table()) Table()->DespawnCard(card);
                     // This runs after the despawn, so with deSpawnOnComplete the callback gets an
                     // object already handed back to the pool.
                     if (onComplete) onComplete(card);
                   })
                   .id();
}

void UICard::SetParentAndUpdatePosition(RectTransform* parent, Vector2 pos) {
  RectTransform* rt = rect();
  if (parent) rt->SetParent(parent, true);
  // Unlike the longer overload, a missing parent here keeps the current one and the position is
  // used as given.
  myParentRect = parent ? parent : myParentRect.get();
  StopMoves();
  _tweeningCard = false;
  rt->SetAsLastSibling();
  rt->SetAnchoredPosition(pos);
}

void UICard::TweenScale(Vector2 scaleTo, float time, OnComplete onComplete) {
  RectTransform* rt = rect();
  platform::Handle<UICard> self(this);
  Tweener::Current()
      .Value(sceneObject(), Vector2(rt->localScale()), scaleTo, time,
             [rt](Vector2 s) { rt->SetLocalScale(Vector3(s.x, s.y, 1)); })
      .OnComplete([self, onComplete] {
        if (self && onComplete) onComplete(self.get());
      });
}

void UICard::SetAsLastSibling() {
  rect()->SetAsLastSibling();
}

void UICard::SetAsFirstSibling() {
  rect()->SetAsFirstSibling();
}

void UICard::SetSiblingIndex(int index) {
  // Clamped before the conversion, as -1 would turn into a huge unsigned index.
  rect()->SetSiblingIndex(static_cast<std::size_t>(std::max(index, 0)));
}

UICard* UICard::ToggleVisibility(bool show) {
  sceneObject()->SetActive(show);
  return this;
}

void UICard::ToggleCardOutline(bool show) {
  if (cardOutlineImage) cardOutlineImage->SetActive(show);
}

// Cell 0 stands for the first part of the phase and cell 1 for the second; other ids answer false.
bool UICard::CheckIfSelectedPhasePartIsComplete(const Player& player, int dropCellID) {
  const auto [first, second] = player.ValidateCurrentPhaseIndividually();
  if (dropCellID == 0) return first == PhaseCompleResult::Complete;
  if (dropCellID == 1) return second == PhaseCompleResult::Complete;
  return false;
}

// Leaves the resting object with no timer subscription, card or player, so nothing of the last use
// shows up in the next.
void UICard::OnDespawned() {
  FollowTimer(false);
  _moveTween = 0;
  _tweeningCard = _draggingCard = _tweeningFlipCard = false;
  didProcessPossibleDrop = false;
  _card.reset();
  localPlayer.reset();
}

void UICard::OnDisable() {
  FollowTimer(false);
}

void UICard::FollowTimer(bool follow) {
  // The old subscription goes first, so following twice still gives one tick per second-hand
  // event, and a player already gone leaves none. The callback holds a bare this, hence the
  // release on disable and despawn.
  _timerTick.Reset();
  if (!follow) return;
  if (auto local = localPlayer.lock()) {
    _timerTick = local->onTimerTickEvent.Subscribe([this](int t) { OnTurnTimerTick(t); });
  }
}

}  // namespace Velmora

/*
 * Turns the local player's card drops into moves between the hand list and the two build-pile
 * lists, and shows the turn clock and skip hits around them. A drop enters through
 * OnPlayerValidDrop, which takes the card out of handCards and gives it to the discard pile or to
 * a build pile. The first card staged in a turn saves the hand's order, so that
 * CancelBuildPileDrop can put everything back until ConfirmBuildPileDrop has the player complete
 * the phase. The player object decides whether a phase or a skip counts, and the seat's lists,
 * icons and sounds follow that answer.
 */
#include <algorithm>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/MatchMessages.h"
#include "match/Player.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"
#include "ui/UIButton.h"

namespace Velmora {

using platform::Vector2;

namespace {

constexpr float kPileScaleTime = 0.4f;
constexpr float kHandToPileScaleTime = 0.1f;
constexpr double kCompleteClipDelay = 0.2;
constexpr double kSkippedIconHideDelay = 1.0;

TableManager* Table() {
  return TableManager::instance;
}

// Removes the object showing the card from the list; null when none does.
UICard* TakeByUniqueID(std::vector<UICard*>& cards, int uniqueID) {
  // The match is by card id and not by pointer, so a caller may pass a different object that shows
  // the same card. Objects without a card are passed over, and the order of the rest is kept.
  auto it = std::find_if(cards.begin(), cards.end(), [uniqueID](UICard* c) {
    return c->card() && c->card()->uniqueID() == uniqueID;
  });
  if (it == cards.end()) return nullptr;
  UICard* found = *it;
  cards.erase(it);
  return found;
}

}  // namespace

// Both flags are needed. Without them the checks on remainingTime() are skipped, so an offline
// game is not refused for lack of time.
bool UIPlayer::OnlineTimerInForce() const {
  return Game::isOnlineGame() && Game::useMultiplayerTimer;
}

// Handles a drop that has already been accepted; it does not check the rules again. The steps in
// each branch rely on the card leaving handCards before the hand is laid out at the end. A seat
// whose player is not local stops early, after the tutorial outline is cleared.
void UIPlayer::OnPlayerValidDrop(CellType dropCellType, int dropCellID, UICard* uiCard,
                                 CardDragSourceType source, platform::RectTransform* dropCellRect,
                                 DropCellSides side, PlayerType playerDroppedOn) {
  if (!uiCard) return;
  if (Game::showingTutorial) uiCard->ToggleCardOutline(false);
  Player* p = player();
  if (!p || !p->isLocalPlayer()) return;
  TableManager* table = Table();
  if (dropCellType == CellType::DiscardPile || dropCellType == CellType::SkipPlayer) {
    if (confirmBuildPileButtonPanel) confirmBuildPileButtonPanel->SetActive(false);
    MoveCardFromHandToDiscardPile(uiCard);
    ToggleHandInteractive(false);
    if (table) table->TopDeckCardToggleInteractive(false);
    // This must follow the move to the discard pile. The rebuilt hand is made from what handCards
    // still holds plus the staged cards, so a discarded card still listed there would come back
    // into the hand.
    if (!p->didCompleteCurPhase()) CancelBuildPileDrop();
  } else if (dropCellType == CellType::BuildPile) {
    if (source != CardDragSourceType::Hand) uiCard->SetupCard(uiCard->card(), source, false);
    uiCard->ToggleInteractive(false);
    uiCard->SetParentAndUpdatePosition(dropCellRect, Vector2());
    if (side == DropCellSides::Left) uiCard->SetAsFirstSibling();
    const Vector2 scale =
        playerDroppedOn == PlayerType::Opponent ? OPPONENTPLAYERCARDSCALE : LOCALPLAYERCARDSCALE;
    uiCard->TweenScale(scale, kPileScaleTime);
    if (confirmBuildPileButtonPanel) {
      // The player's own stacks are asked here, because this seat's lists do not receive the card
      // until MoveCardToBuildPile runs below.
      const bool staged = !p->buildPileStackOne().empty() || !p->buildPileStackTwo().empty();
      confirmBuildPileButtonPanel->SetActive(staged && !p->didCompleteCurPhase());
    }
    MoveCardToBuildPile(uiCard, dropCellID, source, side, playerDroppedOn);
  }
  if (source == CardDragSourceType::Hand) ReArrangeHandCards(false);
}

// A card that is not in the hand list moves nothing, so a repeated call for the same card does not
// discard it twice.
void UIPlayer::MoveCardFromHandToDiscardPile(UICard* card) {
  if (!card || !card->card()) return;
  if (UICard* found = TakeByUniqueID(handCards, card->card()->uniqueID())) {
    if (TableManager* table = Table()) table->MoveUICardToDiscardPile(found);
  }
  UpdateDebugHandCardsText();
}

// Cards from a source other than the hand leave the lists as they are. A card dropped on an
// opponent leaves handCards but joins neither of this seat's piles, since it belongs to the other
// seat's phase.
void UIPlayer::MoveCardToBuildPile(UICard* card, int buildCellIndex, CardDragSourceType source,
                                   DropCellSides side, PlayerType playerDroppedOn) {
  if (!card || !card->card() || source != CardDragSourceType::Hand) return;
  Player* p = player();
  // This has to be worked out before the card joins a pile, because afterwards
  // hasAnyCardsInBuildPile() would be true even for the first staged card.
  const bool startsStaging = playerDroppedOn == PlayerType::LocalPlayer && p &&
                             !p->didCompleteCurPhase() && !hasAnyCardsInBuildPile();
  // The copy is taken while the dropped card is still in the hand, so its old place is part of the
  // saved order. It is stored only once the card has been found.
  const std::vector<UICard*> before = handCards;
  UICard* found = TakeByUniqueID(handCards, card->card()->uniqueID());
  if (!found) return;
  if (startsStaging) _handBeforeStaging = before;
  found->TweenScale(DECKCARDSCALE, kHandToPileScaleTime);
  if (playerDroppedOn == PlayerType::LocalPlayer)
    MoveUICardToBuildPile(found, buildCellIndex, side);
  UpdateDebugHandCardsText();
}

// Index 0 is the first pile and 1 the second; other indexes are ignored, and so is a side that is
// neither Left nor Right. With a pile of 4 5 6, a 3 dropped on the Left gives 3 4 5 6 and a 7 on
// the Right gives 4 5 6 7.
void UIPlayer::MoveUICardToBuildPile(UICard* uiCard, int buildPileIndex, DropCellSides side) {
  std::vector<UICard*>* pile = buildPileIndex == 0   ? &buildPileOne
                               : buildPileIndex == 1 ? &buildPileTwo
                                                     : nullptr;
  if (!pile || !uiCard) return;
  if (side == DropCellSides::Right) pile->push_back(uiCard);
  if (side == DropCellSides::Left) pile->insert(pile->begin(), uiCard);
}

void UIPlayer::MoveUICardsToBuildPile(const std::vector<UICard*>& cards, int buildPileIndex) {
  std::vector<UICard*>* pile = buildPileIndex == 0   ? &buildPileOne
                               : buildPileIndex == 1 ? &buildPileTwo
                                                     : nullptr;
  if (pile) pile->insert(pile->end(), cards.begin(), cards.end());
}

void UIPlayer::ConfirmBuildPileDrop() {
  Player* p = player();
  // Pressed twice, or once the turn is over, the confirm acts at most once.
  if (!p || !p->isLocalPlayer() || p->didCompleteCurPhase() || !p->isMyTurn() ||
      p->didDropCardOnDiscardPileInMyTurn() || !p->ValidateCurrentPhase())
    return;
  // With the clock in force, a press at zero seconds is too late, even if the staged cards would
  // make a valid phase.
  if (OnlineTimerInForce() && p->remainingTime() <= 0) return;
  p->CompletedCurrentPhase();
  if (confirmBuildPileButtonPanel) confirmBuildPileButtonPanel->SetActive(false);
  Ctx::Sound().PlayOneShot(AudioClips::StockPileComplete, 0.5f);
  InvokeDelayed(kCompleteClipDelay, [this] {
    if (phaseCompleteAnimation)
      phaseCompleteAnimation->Play("complete", platform::ClipPlayMode::Once);
  });
}

void UIPlayer::CancelBuildPileDrop() {
  Player* p = player();
  // Only a staging of this turn goes back: never a phase laid down, nor once the turn is over.
  if (!hasAnyCardsInBuildPile() || !p || !p->isLocalPlayer() || !p->isMyTurn() ||
      p->didCompleteCurPhase())
    return;
  TableManager* table = Table();
  if (UIPhasesDropZone* zone = table ? table->GetPlayerCurPhaseDropZone(p->id()) : nullptr) {
    zone->ResetDropCellsToCenter(0);
    zone->ResetDropCellsToCenter(1);
  }
  if (confirmBuildPileButtonPanel) confirmBuildPileButtonPanel->SetActive(false);
  // The player cancels its own staging first, because MoveCardsBackToHandFromBuildPile ends by
  // sorting the player's cards and has to find them already returned.
  p->CancelBuildPileDrop();
  MoveCardsBackToHandFromBuildPile();
  if (UIPhasesDropZone* zone = curPhaseDropZone()) {
    zone->ResetCellLabelToCenter(0, 0.2f, 0.5f);
    zone->ResetCellLabelToCenter(1, 0.2f, 0.5f);
  }
}

void UIPlayer::MoveCardsBackToHandFromBuildPile() {
  // Collects every object that belongs in the hand now: the cards that never left it, then those
  // of both piles.
  std::vector<UICard*> back = handCards;
  for (std::vector<UICard*>* pile : {&buildPileOne, &buildPileTwo}) {
    for (UICard* card : *pile) {
      card->card()->UpdateCard(CardDragSourceType::Hand, card->card()->handPileIndex());
      card->UpdateCardValue(false);
      card->TweenScale(LOCALPLAYERCARDSCALE, 0.2f);
      back.push_back(card);
    }
    pile->clear();
  }
  // The hand comes back in the order it had before the staging began; a sort pressed meanwhile
  // still holds, through the stable sort below.
  handCards.clear();
  // Each saved object is taken back only if it is still in the collected list. If the hand was A B
  // C D, B and C were staged and D was discarded, the list holds A B C, so D is skipped and the
  // hand becomes A B C. Whatever is left in the list was not in the saved order and goes to the
  // end.
  for (UICard* card : _handBeforeStaging) {
    if (std::erase(back, card) > 0) handCards.push_back(card);
  }
  handCards.insert(handCards.end(), back.begin(), back.end());
  _handBeforeStaging.clear();
  SortHandObjects(_sortType == 1);
  // The player's list is sorted by the same type as the objects, so that the two agree on the
  // order before the layout.
  if (Player* p = player()) p->SortCards(_sortType);
  ReArrangeHandCards(true);
}

// In the last second of a timed turn the button keeps the state it has, so requests to disable it
// are ignored as well as requests to enable it.
void UIPlayer::ToggleConfirmBuildPileButton(bool enable) {
  Player* p = player();
  if (!confirmBuildPileButton) return;
  if (OnlineTimerInForce() && p && p->remainingTime() <= 1) return;
  confirmBuildPileButton->ChangeButtonState(enable
                                                ? OvraUiFramework::UIButton::ButtonState::Enabled
                                                : OvraUiFramework::UIButton::ButtonState::Disabled);
}

bool UIPlayer::hasAnyCardsInBuildPile() const {
  return !buildPileOne.empty() || !buildPileTwo.empty();
}

void UIPlayer::OnEndTurnByDiscardingTheHandCard(const CardPtr& discardedCard) {
  TableManager* table = Table();
  Player* p = player();
  if (!discardedCard || !table || !p) return;
  for (UICard* card : handCards) {
    if (card->card() && card->card()->uniqueID() == discardedCard->uniqueID()) {
      card->ConfirmValidDrop(true);
      OnPlayerValidDrop(CellType::DiscardPile, 0, card, CardDragSourceType::Hand,
                        table->discardPileParent(), DropCellSides::None, p->playerType());
      // Leaving at once is required: OnPlayerValidDrop has erased the card from handCards, which
      // invalidates the iterators of this loop.
      return;
    }
  }
}

void UIPlayer::onMyTurnBegin(bool /*completedPhase*/) {
  Player* p = player();
  if (!p) return;
  if (p->playerType() == PlayerType::LocalPlayer) {
    _timerTick = p->onTimerTickEvent.Subscribe([this](int tick) { OnTimerTick(tick); });
    if (p->isMyTurn() && p->isLocalPlayer() && OnlineTimerInForce() && turnTimer)
      turnTimer->SetActive(true);
  }
  // The timers of all seats are hidden before this one is shown; in the other order this seat's
  // own timer would be hidden too.
  if (TableManager* table = Table()) table->HideAllplayersTurnTimers();
  ToggleTurnTimer(true);
}

// The warning click starts at 4, and from 2 down the skip targets are withdrawn. The label stops
// at 0 even if a tick is negative.
void UIPlayer::OnTimerTick(int tick) {
  if (tick <= 4) Ctx::Sound().PlayOneShot(AudioClips::ClickOne, 0.5f);
  if (tick <= 2) {
    if (TableManager* table = Table()) table->HideAllplayersSkipDropCell(true);
  }
  if (turnTimerLabel) turnTimerLabel->text = std::to_string(std::max(tick, 0));
}

void UIPlayer::onMyTurnEnd(bool /*completedPhase*/) {
  TableManager* table = Table();
  if (isLocalPlayer() && table) table->HideAllplayersSkipDropCell(true);
  // Ends the subscription made in onMyTurnBegin, so ticks arriving between turns no longer reach
  // this seat.
  _timerTick.Reset();
  ToggleHandInteractive(false);
  ToggleTurnTimer(false);
  if (turnTimer) turnTimer->SetActive(false);
  UpdateOppHandCardsCount();
}

void UIPlayer::ToggleTurnTimer(bool show) {
  if (timerImage) timerImage->SetActive(show);
}

void UIPlayer::HitPlayerWithSkipCard(const CardPtr& /*card*/) {
  // The match has marked this seat's player already; the seat only shows it.
  TableManager* table = Table();
  if (table) table->HideAllplayersSkipDropCell(true);
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  ToggleSkippedIcon(true);
  if (Player* local = table ? table->localPlayer() : nullptr) local->CancelTurnTimer();
}

// False means that a player was missing or the match refused the hit, and then no icon or sound is
// shown. Callers use the result to decide whether the turn may go on to its end.
bool UIPlayer::HitWithLocalSkip() {
  TableManager* table = Table();
  Player* local = table ? table->localPlayer() : nullptr;
  Player* p = player();
  if (!local || !p || !local->HitOpponentWithSkipCard(*p)) return false;
  HitPlayerWithSkipCard(table->topDiscardPileCard());
  return true;
}

// The button's way to skip: the hit also ends the local player's turn. The button is hidden before
// the time check, so it disappears even when the press came too late.
void UIPlayer::HitPlayerWithSkipCard() {
  ToggleSkipButton(false);
  TableManager* table = Table();
  Player* local = table ? table->localPlayer() : nullptr;
  if (!local || (OnlineTimerInForce() && local->remainingTime() < 1)) return;
  // The match takes the choice once; a second press, or one after the turn, finds no skip.
  if (HitWithLocalSkip()) local->EndPlayersTurnAfterHittingSkipCardButton();
}

// Applies the hit without ending the local player's turn and without looking at the clock, unlike
// the button's version above.
void UIPlayer::SkipThisPlayer() {
  ToggleSkipButton(false);
  HitWithLocalSkip();
}

void UIPlayer::ToggleSkipDropCell(bool show) {
  if (isLocalPlayer() || !_skipDropCell) return;
  _skipDropCell->sceneObject()->SetActive(show);
}

void UIPlayer::ToggleSkipButton(bool show) {
  if (isLocalPlayer() || !skipButton) return;
  skipButton->SetActive(show);
}

void UIPlayer::HideAllBuildPileDropCells() {
  if (isLocalPlayer()) return;
  if (UIPhasesDropZone* zone = curPhaseDropZone()) zone->HideAllDropCells();
}

// The player is told at once, while the icon stays for another second so that the skipped turn can
// be seen.
void UIPlayer::OnTurnSetToSkippedPlayer() {
  if (Player* p = player()) p->OnTurnSetToSkippedPlayer();
  InvokeDelayed(kSkippedIconHideDelay, [this] { ToggleSkippedIcon(false); });
}

}  // namespace Velmora

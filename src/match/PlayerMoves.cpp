/*
 * Carries out a seat's card moves: a drop is checked, applied to the hand and piles, sent to the
 * room when the match is online, and followed by the delayed end of the turn where the move ends
 * it. A drop on a build pile also starts a delayed check that switches the confirm button. An
 * emptied hand leads to the end of the hand instead of a turn end, after a short wait in which a
 * refused hit can still give the card back. The waits run as detached tasks that a token can
 * cancel.
 */
#include <algorithm>
#include <utility>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/MatchMessages.h"
#include "match/Player.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {
constexpr double kHumanEndTurnDelay = 0.2;
constexpr double kComputerEndTurnDelay = 0.0001;
constexpr double kMoveSendDelay = 0.001;
// Online the computer's turn ends just after its move has gone, so that every device has the
// move before the turn end.
constexpr double kComputerOnlineEndTurnDelay = 2 * kMoveSendDelay;
constexpr double kPileCheckDelay = 0.1;
constexpr double kRecheckDelay = 1.5;
constexpr double kEmptiedHandDelay = 0.01;
constexpr double kLeaverHandEndDelay = 1.0;

SeatView* LocalSeat() {
  return Ctx::Table().LocalSeatView();
}

void ToggleConfirm(bool enable) {
  if (SeatView* seat = LocalSeat()) seat->ToggleConfirmBuildPileButton(enable);
}
}  // namespace

// The lookup goes by id, so the caller gets the hand's own object even when it asked with another
// copy of the card. A card not held gives null and leaves the hand as it was.
CardPtr Player::TakeFromHand(int uniqueID) {
  int index = IndexOfUniqueID(hand, uniqueID);
  if (index < 0) return nullptr;
  CardPtr card = hand[static_cast<std::size_t>(index)];
  hand.erase(hand.begin() + index);
  return card;
}

// The card must be in this hand. Cell types other than the build pile then take it without a
// further test, while a build pile drop needs cell 0 or 1. A human's hit on an opponent skips the
// phase rule here, because the opponent tests it in OnOppPlayerHitMe.
bool Player::IsDropAcceptable(CellType cellType, int cellID, const CardPtr& card,
                              DropCellSides side, PlayerType droppedOn) const {
  if (!IsValidCellType(cellType) || !card) return false;
  int index = IndexOfUniqueID(hand, card->uniqueID());
  if (index < 0) return false;
  if (cellType != CellType::BuildPile) return true;
  if (cellID != 0 && cellID != 1) return false;
  const bool placesOnOwnPile = droppedOn == PlayerType::LocalPlayer || _isAI;
  return !placesOnOwnPile ||
         CanMoveCardToBuildPile(cellID, hand[static_cast<std::size_t>(index)], side);
}

void Player::SendMove(CellType cellType, int cellID, const CardPtr& card, CardDragSourceType source,
                      DropCellSides side) {
  if (!Ctx::IsOnline()) return;
  PUNMoveMessage move;
  move.playerID = _id;
  // Unlike shared_from_this, this gives null instead of throwing when no shared_ptr owns the seat.
  move.player = weak_from_this().lock();
  move.cardDropCellType = cellType;
  move.dropCellID = cellID;
  move.cardDragSourceType = source;
  move.DropCellSide = side;
  move.card = card;
  Ctx::Room().OnValidDrop(move, kMoveSendDelay);
}

// Drops by the local seat, or by a computer seat from its hand, are checked before anything
// changes, and a refusal returns false with the state untouched. Other drops skip both the checks
// and the card moves: they record the last rank and cell, and still reach the empty-hand test at
// the end.
bool Player::OnPlayerValidDrop(CellType cellType, int cellID, const CardPtr& card,
                               CardDragSourceType source, DropCellSides side, PlayerType droppedOn,
                               bool endTurnWithSkipCardDrop) {
  const bool local = isLocalPlayer();
  const bool drivesMoves = local || (_isAI && source == CardDragSourceType::Hand);
  if (drivesMoves && (!MayMove() || !IsDropAcceptable(cellType, cellID, card, side, droppedOn))) {
    platform::Log::Warning(Format("Drop refused: seat {0}, cell {1} {2}, card {3}", _id, cellType,
                                  cellID, card ? card->uniqueID() : -1));
    return false;
  }
  _lastDroppedCardRank = card ? card->cardRank() : CardRank::Wild;
  _lastDroppedDropCellType = cellType;
  EndTurnToken();
  const bool online = Ctx::IsOnline();
  const bool myTurn = isMyTurn();
  // A local seat waits 0.2 s. A computer seat waits 0.002 s online, twice the 0.001 s send delay,
  // and 0.0001 s offline.
  const double endDelay = local    ? kHumanEndTurnDelay
                          : online ? kComputerOnlineEndTurnDelay
                                   : kComputerEndTurnDelay;
  // With an empty hand no turn end is started, since the end of the hand at the bottom of
  // OnPlayerValidDrop takes its place.
  auto endTurnIfCardsLeft = [this](double delay) {
    if (!hand.empty()) EndTurnWithDelay(delay, EndTurnToken()).Detach();
  };

  if (drivesMoves) {
    if (cellType == CellType::DiscardPile) {
      Ctx::Sound().PlayOneShot(AudioClips::Ding, 1.0f);
      MoveCardToDiscardPile(card);
      // Online the turn end is left to the send branch below, so that it is scheduled after the
      // move.
      if (!online) endTurnIfCardsLeft(kHumanEndTurnDelay);
      CancelTurnTimer();
    } else if (cellType == CellType::BuildPile) {
      if (local) _lastMove = std::make_shared<LastMove>(card, source, cellID);
      // The card leaves the hand before it lands anywhere. In a human's hit on an opponent it is
      // then in no pile until OnOppPlayerHitMe places it or gives it back.
      CardPtr handCard = TakeFromHand(card->uniqueID());
      OnValidBuildPileDrop(handCard, cellID, local ? source : CardDragSourceType::Hand, side,
                           droppedOn);
    }
    // Before the phase is complete, a build pile drop reaches the others through the pile sync in
    // OnValidBuildPileDrop. Afterwards it also goes out as a move.
    const bool sendsOwnDrop = cellType == CellType::DiscardPile || _didCompleteCurrentPhase;
    // The skip card goes to the discard pile first, because HitOpponentWithSkipCard looks for it
    // on top of that pile. A local player still has to choose a target, so his turn ends here only
    // if the caller asks for it with endTurnWithSkipCardDrop.
    if (droppedOn == PlayerType::Opponent && myTurn && cellType == CellType::SkipPlayer) {
      MoveCardToDiscardPile(card);
      if (local) _turn.skipAwaitsTarget = true;
      SendMove(cellType, cellID, card, local ? source : CardDragSourceType::Hand, side);
      if (!local || endTurnWithSkipCardDrop) endTurnIfCardsLeft(endDelay);
    } else if (droppedOn == PlayerType::LocalPlayer && myTurn && online && sendsOwnDrop) {
      SendMove(cellType, cellID, card, local ? source : CardDragSourceType::Hand, side);
      if (cellType == CellType::DiscardPile) endTurnIfCardsLeft(endDelay);
    }
  }

  if (hand.empty()) CompletedHandMoveToNextPhase(kEmptiedHandDelay, EndTurnToken()).Detach();
  return true;
}

bool Player::EngineDrop(CellType cellType, const CardPtr& card, PlayerType droppedOn) {
  // The former value is put back afterwards, so a nested call does not clear the flag for the
  // outer one.
  const bool outer = std::exchange(_engineMove, true);
  const bool taken = OnPlayerValidDrop(cellType, 0, card, CardDragSourceType::Hand,
                                       DropCellSides::None, droppedOn, true);
  _engineMove = outer;
  return taken;
}

// Second half of a skip move, after the card has been discarded. It needs this seat's own turn, a
// pending skip, a different target that can be hit, and a skip card on top of the discard pile.
bool Player::HitOpponentWithSkipCard(Player& target) {
  VelmoraGame* match = Ctx::Match();
  CardPtr skip = match ? match->topDiscardPileCard() : nullptr;
  // Compares addresses as well as ids: a Player object that has been replaced in the match is
  // refused even if its id matches.
  const bool seated = match && match->FindPlayerWithID(target._id) == &target;
  if (!isMyTurn() || !_turn.skipAwaitsTarget || !seated || &target == this ||
      !target.canBeHitWithSkipCard() || !skip || skip->cardRank() != CardRank::Skip) {
    platform::Log::Warning(Format("Skip target refused: seat {0} on seat {1}", _id, target._id));
    return false;
  }
  // Cleared before the target is told, so one skip card hits one seat.
  _turn.skipAwaitsTarget = false;
  target.OnHitWithSkipCard(*this, skip);
  return true;
}

// A card that is not in the hand changes nothing, so repeating the call neither discards twice nor
// marks the turn. After a real discard the hand is locked.
void Player::MoveCardToDiscardPile(const CardPtr& card) {
  if (!card) return;
  CardPtr handCard = TakeFromHand(card->uniqueID());
  if (!handCard) return;
  if (VelmoraGame* match = Ctx::Match()) match->MoveCardToDiscardPile(handCard);
  _turn.didDiscard = true;
  Ctx::Table().ToggleHandInteractive(false);
}

// Expects a card already taken from the hand. It is placed here for the seat's own piles. A
// human's hit on an opponent gets just the sound, the animation and the sync, as the target places
// the card itself.
void Player::OnValidBuildPileDrop(const CardPtr& card, int buildCellID,
                                  CardDragSourceType /*source*/, DropCellSides side,
                                  PlayerType droppedOn) {
  if (!card) return;
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  if (droppedOn == PlayerType::LocalPlayer || _isAI) {
    if (CardList* pile = Pile(buildCellID))
      MoveCardToBuildPile(*pile, card, buildCellID, side, _currentGamePhase);
  }
  Ctx::Table().PlayBuildDeckAnimation(card->isWildCard() ? "hopvex" : "right_card", buildCellID,
                                      _isAI ? 0.3f : 0.0f, false);
  if (droppedOn == PlayerType::LocalPlayer) {
    // The source is made once and shared by later checks, so several waits can be pending and one
    // cancel reaches them together.
    if (!CheckIfBuildPileCompletedCancelToken) CheckIfBuildPileCompletedCancelToken.emplace();
    CheckIfBuildPileCompletedWithDelay(buildCellID, kPileCheckDelay,
                                       CheckIfBuildPileCompletedCancelToken->Token())
        .Detach();
  }
  if (Ctx::IsOnline()) {
    SyncBuildPilesWithOtherPlayers();
    if (isMyTurn() && _isAI && Ctx::IsMaster()) {
      SendMove(CellType::BuildPile, buildCellID, card, CardDragSourceType::Hand, side);
    }
  }
}

platform::Task<> Player::CheckIfBuildPileCompletedWithDelay(int buildCellID, double delay,
                                                            CancellationToken token) {
  // Decided now, shown after the wait; nothing after the wait touches this seat.
  const bool complete = ValidateCurrentPhase();
  bool cancelled = false;
  try {
    co_await platform::Delay(delay, token);
  } catch (const platform::TaskCanceled&) {
    cancelled = true;
  }
  // A cancelled wait ends like an incomplete phase, with the confirm button off.
  if (cancelled || !complete) {
    ToggleConfirm(false);
    co_return;
  }
  ToggleConfirm(true);
  Ctx::Table().PlayBuildDeckAnimation("complete", buildCellID, 0.0f, false);
}

void Player::RecheckIfBuildPileCompletedWithDelay(bool didDisconnect) {
  if (!CheckIfBuildPileCompletedCancelToken) CheckIfBuildPileCompletedCancelToken.emplace();
  // The four checks all test the same phase through ValidateCurrentPhase; the cell number just
  // selects where the animation plays. After a disconnect they use a zero delay, otherwise 1.5 s.
  for (int cell = 0; cell < 4; ++cell) {
    CheckIfBuildPileCompletedWithDelay(cell, didDisconnect ? 0.0 : kRecheckDelay,
                                       CheckIfBuildPileCompletedCancelToken->Token())
        .Detach();
  }
}

void Player::CompletedCurrentPhase() {
  // Set before either path below. From now on OnPlayerValidDrop sends build pile drops as moves,
  // and OnPlayerLeft keeps the piles.
  _didCompleteCurrentPhase = true;
  if (Ctx::IsOnline()) {
    Ctx::Room().CompletedCurrentPhase(*this);
    return;
  }
  Ctx::Dialogs().ShowToastMessage(CompletedPhaseText(_playerName), 2.0f);
  VelmoraGameManager* manager = Ctx::Manager();
  if (!Ctx::Settings().showingTutorial && manager) manager->SaveOfflineGameToDisk();
  // Offline, confirming the last phase ends the match at once, without waiting for the hand to be
  // emptied.
  if (_currentGamePhase == kLastPhase) {
    if (VelmoraGame* match = Ctx::Match()) match->GameOver();
  }
}

// Takes back both piles, whole. Wild cards are reset before they return to the hand, and the sync
// comes last so that the others receive both piles empty.
void Player::CancelBuildPileDrop() {
  for (CardList* pile : {&_buildPileStackOne, &_buildPileStackTwo}) {
    for (const CardPtr& card : *pile) {
      card->ResetWildCard();
      AddCardToHand(card);
    }
    // Restores the order by hand index, with equal indices keeping their relative order: 5, 2, 2
    // becomes 2, 2, 5.
    std::stable_sort(hand.begin(), hand.end(), [](const CardPtr& a, const CardPtr& b) {
      return a->handPileIndex() < b->handPileIndex();
    });
    pile->clear();
  }
  SyncBuildPilesWithOtherPlayers();
}

// Runs on the seat that is hit and adds the card to its pile, after the hitter has let the card
// go. The result tells whether the card was placed.
bool Player::OnOppPlayerHitMe(const CardPtr& card, int buildPileIndex, DropCellSides side,
                              Player* playerWhoHit) {
  CardList* pile = Pile(buildPileIndex);
  // A hit by a seat played here follows that seat's own drop, which took the card from its
  // hand; a hitter still holding it, or whose turn is over, has made no drop.
  const bool lateHit =
      card && playerWhoHit && playerWhoHit->IsDrivenHere() &&
      (!playerWhoHit->MayMove() || IndexOfUniqueID(playerWhoHit->hand, card->uniqueID()) >= 0);
  if (!card || !pile || lateHit || !CanTakeHit(buildPileIndex, card, side, playerWhoHit)) {
    platform::Log::Warning(Format("Hit refused on seat {0} pile {1}", _id, buildPileIndex));
    // A refused card goes back to the hitter unless he still holds it, so it is neither lost nor
    // doubled. CompletedHandMoveToNextPhase tests the hand again after its wait for this reason.
    if (card && playerWhoHit && IndexOfUniqueID(playerWhoHit->hand, card->uniqueID()) < 0) {
      playerWhoHit->hand.push_back(card);
    }
    return false;
  }
  MoveCardToBuildPile(*pile, card, buildPileIndex, side, _currentGamePhase);
  if (playerWhoHit && !playerWhoHit->isLocalPlayer() && playerWhoHit->isAI()) {
    if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) {
      view->OnOpponentAddNewCardOnCompletedPhase(card, buildPileIndex, side);
    }
  }
  Ctx::Sound().PlayOneShot(AudioClips::ClickSharp, 0.5f);
  if (Ctx::IsOnline()) {
    PUNOnOpponentHit hit;
    hit.playerWhoHit = playerWhoHit ? playerWhoHit->weak_from_this().lock() : nullptr;
    hit.playerWhoGotHit = weak_from_this().lock();
    hit.hitCard = card;
    hit.dropCellSide = side;
    hit.dropCellID = buildPileIndex;
    Ctx::Room().OnOppPlayerHitByLocalPlayer(hit);
  }
  return true;
}

void Player::SyncBuildPilesWithOtherPlayers() {
  if (!Ctx::IsOnline()) return;
  Ctx::Room().SendBuildPilesToOtherPlayers(GetBuildPiles(_id));
}

// Replaces both piles outright instead of merging them, and leaves the hand alone.
void Player::OnSyncBuildPiles(const PUNBuildPilesSyncMessage& buildPiles) {
  _buildPileStackOne = buildPiles.BuildPileStackOne;
  _buildPileStackTwo = buildPiles.BuildPileStackTwo;
}

// The argument just labels the message; the cards are this seat's own whatever number is passed.
PUNBuildPilesSyncMessage Player::GetBuildPiles(int playerIndex) const {
  PUNBuildPilesSyncMessage piles;
  piles.playerID = playerIndex;
  piles.BuildPileStackOne = _buildPileStackOne;
  piles.BuildPileStackTwo = _buildPileStackTwo;
  return piles;
}

// A cancelled wait leaves by exception, so the hand does not end. Failures of EndCurrentPhase are
// logged here because callers detach the task.
platform::Task<> Player::CompletedHandMoveToNextPhase(double delay, CancellationToken token) {
  co_await platform::Delay(delay, token);
  if (!hand.empty()) co_return;  // a refused hit gave the last card back
  try {
    EndCurrentPhase();
  } catch (const std::exception& e) {
    platform::Log::Warning(std::string("end of hand failed: ") + e.what());
  }
}

// Waits a full second, and still does nothing if the hand holds cards by then.
void Player::CompletedHandMoveToNextPhase() {
  CompletedHandMoveToNextPhase(kLeaverHandEndDelay, EndTurnToken()).Detach();
}

void Player::EndCurrentPhase() {
  VelmoraGame* match = Ctx::Match();
  // One emptied hand ends the hand once, whichever paths ask for it.
  if (match && !match->BeginHandEnd()) return;
  _turn.Reset(SeatTurn::Moment::Cleared);
  CancelTurnTimer();
  // True marks the end of the whole hand; InvokeOnTurnEnd passes false for an ordinary turn end.
  onMyTurnEndEvent.Invoke(true);
  if (Ctx::IsOnline()) {
    Ctx::Room().CompleteCurrentPhaseAndCreateNewPhase(*this);
  } else if (match) {
    match->OnHandCompleteInOfflineGame(this);
  }
}

}  // namespace Velmora

/*
 * Puts cards into a seat's hand, orders them and empties the hand when a phase ends. The tap
 * handlers first mark the turn's card as taken, even when the pile gave none, and then go through
 * AddCardsToHand, which tells listeners and, online, reports the number and source of the cards to
 * the room. The single-card adds only play a sound and change the list, so nothing else hears of
 * them.
 */
#include <algorithm>

#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora {

void Player::AddCardsToHand(const CardList& cards, CardDragSourceType cardDragSourceType,
                            bool fireNetworkEvent) {
  for (std::size_t i = 0; i < cards.size(); ++i)
    Ctx::Sound().PlayOneShot(AudioClips::SlideTwo, 0.1f);
  hand.insert(hand.end(), cards.begin(), cards.end());
  onCardsAddedToHandEvent.Invoke(cards, cardDragSourceType);
  if (Ctx::IsOnline() && fireNetworkEvent) {
    Ctx::Room().SendCardsAddedToHand(static_cast<int>(cards.size()), cardDragSourceType);
  }
}

void Player::AddCardToHand(const CardPtr& card) {
  Ctx::Sound().PlayOneShot(AudioClips::Slide, 1.0f);
  hand.push_back(card);
}

void Player::InsertCardsToHand(const CardPtr& card, int insertIndex) {
  Ctx::Sound().PlayOneShot(AudioClips::Slide, 1.0f);
  // Keeps the iterator inside the list: with 10 cards, 12 becomes 10 and appends, and -1 becomes
  // 0.
  insertIndex = std::clamp(insertIndex, 0, handCardsCount());
  hand.insert(hand.begin() + insertIndex, card);
}

void Player::SortCards(int sortType) {
  if (sortType == 0) {
    SortByRank(hand);
    return;
  }
  // Any sort type but 0 lands here. Cards of equal colour may change their order among themselves.
  std::sort(hand.begin(), hand.end(),
            [](const CardPtr& a, const CardPtr& b) { return a->cardColor() < b->cardColor(); });
}

platform::Task<> Player::AddCardsToHandWithDelay(double delay, bool fireNetworkEvent,
                                                 CancellationToken token) {
  co_await platform::Delay(delay, token);
  // Fetched after the pause, because the match or its deck may have gone meanwhile.
  VelmoraGame* match = Ctx::Match();
  if (!match || !match->deck) co_return;
  AddCardsToHand(match->deck->GetRandomCards(5), CardDragSourceType::Deck, fireNetworkEvent);
}

void Player::OnDeckTap(const CardPtr& topDeckCard) {
  _turn.didTakeCard = true;
  if (topDeckCard) AddCardsToHand({topDeckCard}, CardDragSourceType::Deck, true);
  if (Ctx::IsOnline())
    Ctx::Room().RaiseEvent(PunEvents::ON_LOCALPL_PLAYER_DECK_TAP, _id, ReceiverGroup::Others);
}

void Player::OnDiscardPileTap(const CardPtr& topDiscardPileCard) {
  _turn.didTakeCard = true;
  if (topDiscardPileCard)
    AddCardsToHand({topDiscardPileCard}, CardDragSourceType::DiscardPile, true);
  if (Ctx::IsOnline() && isLocalPlayer()) {
    Ctx::Room().RaiseEvent(PunEvents::ON_LOCALPL_PLAYER_DISCARDPILE_TAP, _id,
                           ReceiverGroup::Others);
  }
}

void Player::EndPlayerCurrentPhase() {
  hand.clear();
  _buildPileStackOne.clear();
  _buildPileStackTwo.clear();
  _turn.Reset(SeatTurn::Moment::Cleared);
}

void Player::RestWildCardsInhand() {
  for (const CardPtr& card : hand) card->ResetWildCard();
}

}  // namespace Velmora

/*
 * Shows what happens at other players' seats, where the hand is just a card back and a number. A
 * played card has no object yet, so most handlers spawn one at the seat, send it to the discard
 * pile or a phase zone, and then refresh the count from the player object. While a saved game is
 * being loaded, several of these moves take no time, so the table is rebuilt without a show of
 * flights. The chat bubble and the friend request of a seat are handled here too.
 */
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/MatchMessages.h"
#include "match/Player.h"
#include "match/Port.h"
#include "match/SocialPort.h"
#include "platform/tween/Tween.h"
#include "table/ChatText.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"

namespace Velmora {

using platform::Ease;
using platform::RectTransform;
using platform::Tweener;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kDrawFlightTime = 0.6f;
constexpr float kDiscardFlightTime = 0.2f;
constexpr float kSpawnScale = 0.15f;
constexpr float kRebuildScale = 0.3f;
constexpr double kPileRelayoutDelay = 0.4;
constexpr double kChatBubbleSeconds = 2.0;
constexpr float kToastSeconds = 2.0f;

TableManager* Table() {
  return TableManager::instance;
}

}  // namespace

// Returns null when the table, the card or the spawned object is missing, so callers must test the
// result. The object starts at the centre of the hand area and cannot be dragged.
UICard* UIPlayer::SpawnAtSeat(const CardPtr& card, CardDragSourceType source, float scale) {
  TableManager* table = Table();
  if (!table || !card) return nullptr;
  UICard* view = table->SpawnCard(handCardsParent, Vector2());
  if (!view) return nullptr;
  view->rect()->SetLocalRotation(0);
  view->rect()->SetLocalScale({scale, scale, 1});
  view->SetupCard(card, source, false);
  view->ToggleInteractive(false);
  return view;
}

// A draw from the deck stays hidden, so the card back flies. A draw from the discard pile was open
// to all, so the real top card flies to the hand and shrinks to nothing on the way.
void UIPlayer::OnOpponentDraw(const CardList& /*cards*/, CardDragSourceType source) {
  TableManager* table = Table();
  if (source == CardDragSourceType::Deck) {
    UpdateOpponentDummyHandCards(0, true, CardDragSourceType::Deck);
  } else if (source == CardDragSourceType::DiscardPile && table) {
    if (UICard* top = table->topDiscardPileUICard()) {
      top->SetParentAndUpdatePosition(handCardsParent, Vector2(), true, kDrawFlightTime, true,
                                      Ease::OutExpo);
      top->TweenScale(Vector2(0, 0), kDrawFlightTime);
    }
    UpdateOppHandCardsCount();
  }
  UpdateDebugHandCardsText();
}

// The count passed in is not used; the label takes its number from the player, which is why the
// deck draw above can pass 0.
void UIPlayer::UpdateOpponentDummyHandCards(int /*cardsCount*/, bool showAnimation,
                                            CardDragSourceType source) {
  if (showAnimation && hasPlayer() && opponentDummyCard)
    ShowDummyHandCardAnimation(opponentDummyCard, kDrawFlightTime, source, true);
  UpdateOppHandCardsCount();
  UpdateDebugHandCardsText();
}

void UIPlayer::ShowDummyHandCardAnimation(RectTransform* card, float time,
                                          CardDragSourceType source, bool despawnOnComplete) {
  TableManager* table = Table();
  if (!card || !table) return;
  // The rest place of the card back, where every flight ends.
  static constexpr Vector2 kRest{0, 0};
  platform::SceneObject* back = card->sceneObject();
  back->SetActive(true);
  // There is one card back for every draw. A flight still running on it has to be stopped first,
  // or two tweens would move the same object and the older one could hide it midway.
  Tweener::Current().Cancel(back);
  RectTransform* from =
      source == CardDragSourceType::DiscardPile ? table->discardPileParent() : table->deckParent();
  if (from) {
    card->SetParent(from, false);
    card->SetAnchoredPosition(Vector2());
  }
  // The card was first set on the pile, and this change of parent keeps it there on screen. Its
  // anchored position is now the pile's offset from the hand, which is the start of the flight;
  // the end is (0, 0). Without the first step the flight would start wherever the card last
  // rested.
  card->SetParent(handCardsParent, true);
  const float t = Game::saveLoadedGame ? 0.0f : time;
  Tweener& tweens = Tweener::Current();
  tweens
      .Value(back, card->anchoredPosition(), kRest, t,
             [card](Vector2 p) { card->SetAnchoredPosition(p); })
      .SetEase(Ease::OutCirc)
      .OnComplete([back, despawnOnComplete] {
        // The card back is only switched off, not destroyed, so the next draw can use it again.
        if (despawnOnComplete) back->SetActive(false);
      });
  tweens.Value(back, Vector3(1.6f, 1.6f, 1), Vector3(0.6f, 0.6f, 1), t,
               [card](Vector3 s) { card->SetLocalScale(s); });
}

// Acts on cards from the hand of a seat that is not the local one. The table's discard pile takes
// over the object for a discard or a skip card.
void UIPlayer::onValidOpponentDiscardPileDrop(const CardPtr& card, int /*dropCellID*/,
                                              CardDragSourceType source, CellType cardDropCellType,
                                              DropCellSides /*dropCellSide*/) {
  TableManager* table = Table();
  if (source != CardDragSourceType::Hand || isLocalPlayer() || !table) return;
  const bool rebuilding = Game::saveLoadedGame;
  UICard* view =
      SpawnAtSeat(card, CardDragSourceType::DiscardPile, rebuilding ? kRebuildScale : kSpawnScale);
  if (!view) return;
  // The two flips belong together: one before the flight and one after landing. A rebuild leaves
  // out both, so the card keeps the side it was set up with.
  if (!rebuilding) view->QuickFlip();
  view->SetParentAndUpdatePosition(table->discardPileParent(), Vector2(), true,
                                   rebuilding ? 0.0f : kDiscardFlightTime, false, Ease::OutBack);
  if (!rebuilding) {
    view->TweenScale(DECKCARDSCALE, kDiscardFlightTime, [](UICard* c) { c->FlipCard(); });
  }
  UpdateOppHandCardsCount();
  UpdateDebugHandCardsText();
  if (cardDropCellType == CellType::DiscardPile || cardDropCellType == CellType::SkipPlayer)
    table->MoveUICardToDiscardPile(view);
}

void UIPlayer::OnAIEndTurnByDiscardingTheHandCard(const CardPtr& discardedCard) {
  TableManager* table = Table();
  // The spawn already fails without a table, so one test of both covers every case. No flight is
  // started here; the card goes straight to the table's discard pile.
  UICard* view = SpawnAtSeat(discardedCard, CardDragSourceType::DiscardPile, kSpawnScale);
  if (!view || !table) return;
  UpdateOppHandCardsCount();
  UpdateDebugHandCardsText();
  table->MoveUICardToDiscardPile(view);
}

void UIPlayer::OnOpponentValidBuildPileDrop(const CardPtr& card, int buildcellIndex,
                                            CardDragSourceType /*source*/, DropCellSides side) {
  Player* p = player();
  if (!p) return;
  UIPhasesDropZone* zone = ShowBuildPile(p->currentGamePhase());
  if (!zone) return;
  UICard* view = zone->AddANewCardToOpponentBuildPile(card, handCardsParent, buildcellIndex, side);
  // The new card needs time to arrive before the pile is spread again. The zone may be destroyed
  // in those 0.4 seconds, so the delayed call holds a handle and does nothing if the zone is gone.
  platform::Handle<UIPhasesDropZone> handle(zone);
  InvokeDelayed(kPileRelayoutDelay, [handle] {
    if (handle) handle->ReArrangeCards(false);
  });
  // A null view is harmless here, since MoveUICardToBuildPile ignores it.
  MoveUICardToBuildPile(view, buildcellIndex, side);
  UpdateOppHandCardsCount();
  UpdateDebugHandCardsText();
}

void UIPlayer::OnOpponentAddNewCardOnCompletedPhase(const CardPtr& card, int buildcellIndex,
                                                    DropCellSides side) {
  OnOpponentValidBuildPileDrop(card, buildcellIndex, CardDragSourceType::Hand, side);
}

void UIPlayer::OnOpponentCompletedPhase() {
  Player* p = player();
  TableManager* table = Table();
  if (!p || !table) return;
  if (!isLocalPlayer() && Game::testingGame && completedHandDebugTick)
    completedHandDebugTick->SetActive(true);
  UIPhasesDropZone* zone = ShowBuildPile(p->currentGamePhase());
  // Both piles are drawn in one go from the table's record of this player. If the zone or the
  // record is missing, no cards are drawn but the count is still refreshed.
  auto piles = table->GetBuildPilesOfPlayer(p->id());
  if (zone && piles) {
    auto [one, two] = zone->DrawOpponentBuildPile(
        piles->BuildPileStackOne, piles->BuildPileStackTwo, handCardsParent, DropCellSides::None);
    MoveUICardsToBuildPile(one, 0);
    MoveUICardsToBuildPile(two, 1);
  }
  UpdateOppHandCardsCount();
  UpdateDebugHandCardsText();
}

// The player judges the hit, and the card joins this seat's pile list only when it is accepted, so
// the list does not run ahead of the match.
void UIPlayer::OnOppPlayerHitMe(UICard* uiCard, int buildPileIndex, DropCellSides side,
                                Player* playerWhoHit,
                                RectTransform* /*rectTransformOfPlayerWhoHit*/) {
  Player* p = player();
  if (!p || !uiCard) return;
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  if (p->OnOppPlayerHitMe(uiCard->card(), buildPileIndex, side, playerWhoHit))
    MoveUICardToBuildPile(uiCard, buildPileIndex, side);
}

// This seat is the one being hit. The card appears at the hitter's seat and travels to this seat's
// phase zone, and it is this seat's list that gains it.
void UIPlayer::OnOpponentHitPlayer(const CardPtr& card, Player& playerWhoHit, int buildPileIndex,
                                   DropCellSides side) {
  TableManager* table = Table();
  if (!table || !card) return;
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  UIPlayer* hitter = table->FindUIPlayerWithID(playerWhoHit.id());
  if (hitter) hitter->UpdateOppHandCardsCount();
  // If the hitter has no seat at the table, the card starts from this seat instead, so the hit is
  // still shown.
  UIPlayer* from = hitter ? hitter : this;
  UICard* view = from->SpawnAtSeat(card, CardDragSourceType::Hand,
                                   Game::saveLoadedGame ? kRebuildScale : kSpawnScale);
  if (!view) return;
  view->SetupCard(card, CardDragSourceType::Hand, card->isWildCard());
  view->ToggleInteractive(false);
  if (UIPhasesDropZone* zone = curPhaseDropZone())
    zone->MoveUICardToBuildPile(view, buildPileIndex, 0, side);
  // The size follows the seat that receives the card: 0.5 on the local player's phase and 0.3 on
  // an opponent's.
  view->TweenScale(isLocalPlayer() ? LOCALPLAYERCARDSCALE : OPPONENTPLAYERCARDSCALE, 0.5f);
  MoveUICardToBuildPile(view, buildPileIndex, side);
}

void UIPlayer::OnHitPlayerWithSkipCard() {
  // The match has taken the received mark; the seat shows it.
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  ToggleSkippedIcon(true);
  UpdateOppHandCardsCount();
}

// The local seat is skipped, because its cards are in plain view.
void UIPlayer::UpdateOppHandCardsCount() {
  Player* p = player();
  if (!p || p->isLocalPlayer() || !handCardsCount) return;
  handCardsCount->text = std::to_string(p->handCardsCount());
}

void UIPlayer::ShowChatMessage(const std::string& message) {
  if (!chatBubble) return;
  chatBubble->SetActive(true);
  // A free-text record shows what was typed, a smiley its picture.
  if (chatBubbleText) chatBubbleText->text = ChatText::Markup(ChatText::Decode(message));
  // A new message restarts the two seconds. With one at 0 s and another at 1.5 s, the bubble
  // closes at 3.5 s; without the cancel, the first call would close it at 2 s.
  CancelInvoke("HideChatBubble");
  Invoke("HideChatBubble", kChatBubbleSeconds);
}

void UIPlayer::HideChatBubble() {
  if (chatBubble) chatBubble->SetActive(false);
}

void UIPlayer::ToggleAddFriendsButton(bool show) {
  if (_addAsFriendButton) _addAsFriendButton->SetActive(show);
}

void UIPlayer::AddAsFriend() {
  // Hidden before the request goes out, so a second press cannot send another one while the answer
  // is pending. A failed request brings the button back.
  ToggleAddFriendsButton(false);
  Player* p = player();
  if (!Game::isOnlineGame() || !p || !p->playerProfile()) return;
  // The profile is copied because the answer may come after the player has left the seat. The seat
  // itself is held by a handle for the same reason, and the success path does not need it at all.
  const PlayerProfileCC card = *p->playerProfile();
  platform::Handle<UIPlayer> self(this);
  Port<SocialPort>::Get().AddFriend(card.playFabID(), [self, card](bool added) {
    SocialPort& social = Port<SocialPort>::Get();
    social.LogAddAsFriend(added);
    if (!added) {
      if (UIPlayer* seat = self.get()) seat->ToggleAddFriendsButton(true);
      return;
    }
    // The notice names both sides: the local player as the one who added, and the copied profile
    // as the one who was added.
    OnLineFriendAddedMessage notice;
    notice.playfabIDOfPlayerWhoAdded = social.LocalPlayFabID();
    notice.playfabIDOfPlayerWhoGotAdded = card.playFabID();
    notice.nameOfPlayerWhoAdded = social.LocalPlayerName();
    Ctx::Room().OnAddedAsFriend(notice);
    Ctx::Dialogs().ShowToastMessage(
        Game::GetLocTxt(LKeys::YOUSTARTEDFOLLOWING) + " " + card.playerName(), kToastSeconds);
  });
}

}  // namespace Velmora

/*
 * Turns the match's state into seats, cards and covers on the table. Two pieces of state tie the
 * methods together: _topDeckCard, the single view standing for the deck, and discardPile, whose
 * last entry is the top of the pile. ShowDeckCard fills the deck's view and reuses it from draw to
 * draw. MoveTopDeckCardToDiscardPile hands that view over to the pile and clears the pointer, so
 * the next deck card gets a fresh view. ClearCurrentPhase empties both between phases, and
 * PreparePlayersUI seats the players and lifts the cover that Start put up.
 */
#include "table/UIVelmoraGame.h"

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "platform/tween/Tween.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"

namespace Velmora {

using platform::Ease;
using platform::Vector2;

namespace {

constexpr float kDeckScaleTime = 0.01f;
// The scale tween takes 0.05 against 1.0 for the flight, so a card has its pile size long before
// it lands.
constexpr float kPileFlightTime = 1.0f;
constexpr float kPileScaleTime = 0.05f;
constexpr float kPreparedFadeTime = 0.5f;

TableManager* Table() {
  // Can be null, so callers test the result before using it.
  return TableManager::instance;
}

void Scale(UICard* card, Vector2 scale, float time) {
  card->TweenScale(scale, time);
}

}  // namespace

void UIVelmoraGame::Awake() {
  // The lambda captures this, so the subscription is kept in _chat and ended in OnDestroy; a
  // message must not reach a destroyed table.
  _chat = Game::onMessageRecievedEvent.Subscribe(
      [this](std::string sender, std::string message) { OnMessageRecieved(sender, message); });
}

void UIVelmoraGame::Start() {
  // The scene starts covered and with its seats hidden, and stays so until PreparePlayersUI knows
  // who plays.
  ToggleBlackoutScreen(true, 0.01f);
  for (UIPlayer* seat : players) {
    if (seat) seat->ToggleVisibility(false);
  }
  if (testGameUI) testGameUI->SetActive(Game::showDebugUI);
}

void UIVelmoraGame::Update() {
  TableManager* table = Table();
  // -1 marks a missing table and blanks the label, while an empty deck still reads "0".
  const int left = table ? table->remainingCardsInDeck() : -1;
  if (deckCountLabel) deckCountLabel->text = left >= 0 ? std::to_string(left) : std::string();
}

void UIVelmoraGame::OnDestroy() {
  _chat.Reset();
}

UIPlayer* UIVelmoraGame::FindPlayerWithID(int id) const {
  for (UIPlayer* seat : players) {
    // hasPlayer is tested before id, so an empty seat is passed over rather than compared.
    if (seat && seat->hasPlayer() && seat->id() == id) return seat;
  }
  return nullptr;
}

UIPlayer* UIVelmoraGame::FindPlayerWithPlayfabID(const std::string& id) const {
  for (UIPlayer* seat : players) {
    if (seat && seat->hasPlayer() && seat->playfabID() == id) return seat;
  }
  return nullptr;
}

UIPlayer* UIVelmoraGame::GetNextPlayer(int playerID) const {
  // Ids run from 0 to totalPlayers - 1 and wrap: with four players, 2 leads to 3 and 3 leads to 0.
  // The result is null if no seat holds that id.
  const int next = playerID + 1 > Game::totalPlayers - 1 ? 0 : playerID + 1;
  return FindPlayerWithID(next);
}

UIPlayer* UIVelmoraGame::networkLocalPlayer() const {
  const int actor = Ctx::Room().LocalActorNumber();
  for (UIPlayer* seat : players) {
    // Actor numbers are one above player ids, so the player with id 0 is actor 1. A seat without a
    // player counts as 0.
    if (seat && (seat->hasPlayer() ? seat->id() + 1 : 0) == actor) return seat;
  }
  return nullptr;
}

UIPhasesDropZone* UIVelmoraGame::GetPlayerCurrentDropZone(int id) const {
  UIPlayer* seat = FindPlayerWithID(id);
  return seat ? seat->curPhaseDropZone() : nullptr;
}

void UIVelmoraGame::PreparePlayersUI(const std::vector<std::shared_ptr<Player>>& list,
                                     bool isNextPhase) {
  ToggleBlackoutScreen(false, kPreparedFadeTime);
  // Bounds both arrays at once. Two players at four seats give n = 2, and seats 2 and 3 are hidden
  // below.
  const int n = std::min(static_cast<int>(list.size()), static_cast<int>(players.size()));
  if (arrangeSeats) arrangeSeats(n);
  for (std::size_t s = static_cast<std::size_t>(n); s < players.size(); ++s) {
    if (players[s]) players[s]->ToggleVisibility(false);
  }
  if (Game::isOnlineGame()) {
    // The device's own player always sits at seat 0, the others after him in id order.
    TableManager* table = Table();
    Player* local = table ? table->localPlayer() : nullptr;
    // The local id doubles as an index into the list and picks who gets seat 0. With n = 4 and
    // local id 2, seats 0 to 3 receive entries 2, 3, 0, 1. The inner max keeps the upper bound at
    // 0 for an empty list, because std::clamp needs a range that is not reversed.
    int k = local ? std::clamp(local->id(), 0, std::max(n - 1, 0)) : 0;
    for (int s = 0; s < n; ++s) {
      UIPlayer* seat = players[static_cast<std::size_t>(s)];
      if (seat && list[static_cast<std::size_t>(k)]) {
        seat->ToggleVisibility(true);
        seat->PreparePlayer(*list[static_cast<std::size_t>(k)], s, true, isNextPhase);
      }
      // Moves on even when the seat or the player was null, so one gap does not shift the players
      // after it.
      k = k + 1 >= n ? 0 : k + 1;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    UIPlayer* seat = players[static_cast<std::size_t>(i)];
    const std::shared_ptr<Player>& p = list[static_cast<std::size_t>(i)];
    if (!seat || !p) continue;
    seat->ToggleVisibility(true);
    seat->PreparePlayer(*p, i, true, isNextPhase);
    // A fresh match starts with no skipped players, but a loaded one can have them, so the icon is
    // restored from the player's own state.
    if (Game::saveLoadedGame && p->hitWithSkipCard()) seat->ToggleSkippedIcon(true);
  }
}

void UIVelmoraGame::LoadGameUI(VelmoraGame& game) {
  for (int i = 0; i < std::min(Game::totalPlayers, static_cast<int>(players.size())); ++i) {
    if (UIPlayer* seat = players[static_cast<std::size_t>(i)]) seat->LoadSavedGameUI();
  }
  // Both flags are false: the card cannot be tapped, and getAndRemove is off because loading
  // should show the deck, not draw from it. The pile is then rebuilt in its stored order, which
  // leaves its last card on top.
  CreateDeckTopCard(false, false);
  for (const CardPtr& card : game.discardPile()) CreateTopDiscardPileCard(card, false);
}

void UIVelmoraGame::SyncUIPlayer(Player& player) {
  // Refreshes a player in place: the seat passes its own seatID back, so the rotation chosen by
  // PreparePlayersUI is kept.
  if (UIPlayer* seat = FindPlayerWithID(player.id()))
    seat->PreparePlayer(player, seat->seatID(), false, false);
}

void UIVelmoraGame::ClearCurrentPhase(int playersCount) {
  // The pile and the deck pointer must be dropped together with the views they refer to. Otherwise
  // the next ShowDeckCard would write to a despawned card instead of spawning one.
  if (TableManager* table = Table()) table->DespawnAllCards();
  discardPile.clear();
  _topDeckCard = nullptr;
  for (int i = 0; i < std::min(playersCount, static_cast<int>(players.size())); ++i) {
    if (UIPlayer* seat = players[static_cast<std::size_t>(i)]) seat->EndCurrentPhase();
  }
}

void UIVelmoraGame::Dispose() {
  for (UIPlayer* seat : players) {
    if (seat) seat->RemoveListeners();
  }
}

// Has three outcomes: no card clears the deck, a first card spawns a view, and a later card is
// written into the view already there. It returns the view now on the deck, or null if there is
// none.
UICard* UIVelmoraGame::ShowDeckCard(const CardPtr& card, bool canTap) {
  TableManager* table = Table();
  if (!card) {
    // No card can be drawn: the deck shows no card at all.
    if (_topDeckCard && table) table->DespawnCard(_topDeckCard);
    _topDeckCard = nullptr;
    return nullptr;
  }
  // The first card needs parenting, rotation and scale; after that the same view stays in place
  // and takes just new contents. Without a table nothing can be spawned, so the deck stays empty.
  if (!_topDeckCard) {
    if (!table) return nullptr;
    UICard* view = table->SpawnCard(_deckParent, Vector2());
    if (!view) return nullptr;
    view->rect()->SetLocalRotation(0);
    view->SetupCard(card, CardDragSourceType::Deck, false);
    view->ToggleInteractive(canTap);
    view->TweenScale(UIPlayer::DECKCARDSCALE, kDeckScaleTime);
    view->QuickFlip();
    _topDeckCard = view;
    return view;
  }
  _topDeckCard->SetupCard(card, CardDragSourceType::Deck, false);
  _topDeckCard->QuickFlip();
  _topDeckCard->ToggleInteractive(canTap);
  return _topDeckCard;
}

UICard* UIVelmoraGame::CreateDeckTopCard(bool canTap, bool getAndRemove) {
  TableManager* table = Table();
  CardPtr card = table ? table->gameManager().GetTopCardFromDeck(getAndRemove) : nullptr;
  // A non-null card can come only from a table, so table needs no second test inside this block.
  if (deckCountText && card) {
    deckCountText->text = std::to_string(static_cast<int>(card->cardRank())) + " id " +
                          std::to_string(card->uniqueID()) + " rem " +
                          std::to_string(table->remainingCardsInDeck());
  }
  return ShowDeckCard(card, canTap);
}

// Shows a card the match has already picked, whereas CreateDeckTopCard asks the game manager for
// one.
void UIVelmoraGame::ShowDeckTopCard(const CardPtr& card, bool canTap) {
  ShowDeckCard(card, canTap);
}

void UIVelmoraGame::ResetTopDeckCard() {
  if (_topDeckCard) _topDeckCard->SetParentAndUpdatePosition(_deckParent, Vector2());
}

UICard* UIVelmoraGame::MoveTopDeckCardToDiscardPile(bool /*syncWithNetworkPlayers*/) {
  UICard* moved = _topDeckCard;
  // Nothing changes when the deck shows no view or the view has no card; the caller gets null.
  if (!moved || !moved->card()) return nullptr;
  // Gives up the deck's claim on the view before it joins the pile. If the pointer stayed, the
  // next ShowDeckCard would overwrite a card lying on the discard pile.
  _topDeckCard = nullptr;
  moved->card()->UpdateCard(CardDragSourceType::DiscardPile, -1);
  moved->SetParentAndUpdatePosition(_discardPileParent, Vector2(), true, kPileFlightTime, false,
                                    Ease::OutCirc, [](UICard* c) { c->FlipCard(); });
  Scale(moved, UIPlayer::DECKCARDSCALE, kPileScaleTime);
  discardPile.push_back(moved);
  // The view and the match's pile are both updated here. MoveCardToDiscardPile below handles the
  // view alone, so its caller has to take care of the match's side.
  if (TableManager* table = Table()) table->gameManager().MoveCardToDiscardPile(moved->card());
  return moved;
}

void UIVelmoraGame::ShowFirstDiscard(const CardPtr& card) {
  // The match has already put the card on its pile; the table only shows it fly there.
  if (UICard* view = CreateTopDiscardPileCard(card, false)) view->ToggleInteractive(false);
}

// Spawns a new view for a card that has none on the table and makes it the top of the pile. It
// starts under the deck's parent, so an animated move sets out from the deck. Null means no card,
// no table or a failed spawn, and then the pile is unchanged.
UICard* UIVelmoraGame::CreateTopDiscardPileCard(const CardPtr& card, bool canTap) {
  TableManager* table = Table();
  if (!card || !table) return nullptr;
  UICard* view = table->SpawnCard(_deckParent, Vector2());
  if (!view) return nullptr;
  view->rect()->SetLocalRotation(0);
  view->SetupCard(card, CardDragSourceType::DiscardPile, false);
  view->ToggleInteractive(canTap);
  // A loaded game puts its pile down at once with the final scale; otherwise LoadGameUI would send
  // the whole pile flying from the deck.
  if (Game::saveLoadedGame) {
    view->rect()->SetLocalScale({UIPlayer::DECKCARDSCALE.x, UIPlayer::DECKCARDSCALE.y, 1});
    view->SetParentAndUpdatePosition(_discardPileParent, Vector2());
  } else {
    view->TweenScale(UIPlayer::DECKCARDSCALE, kDeckScaleTime, [](UICard* c) {
      c->QuickFlip();
      c->FlipCard();
    });
    view->SetParentAndUpdatePosition(_discardPileParent, Vector2(), true, kPileFlightTime, false,
                                     Ease::OutCirc);
  }
  discardPile.push_back(view);
  return view;
}

UICard* UIVelmoraGame::MoveCardToDiscardPile(UICard* uiCard, float time) {
  // A view without a card is handed back untouched and does not enter the pile, so the return
  // value alone does not tell whether the move happened.
  if (!uiCard || !uiCard->card()) return uiCard;
  uiCard->card()->UpdateCard(CardDragSourceType::DiscardPile, -1);
  // The card lands untappable; TopDiscardPileCardToggleInteractive can open it later.
  uiCard->ToggleInteractive(false);
  uiCard->SetParentAndUpdatePosition(_discardPileParent, Vector2(), true, time, false,
                                     Ease::OutCirc);
  Scale(uiCard, UIPlayer::DECKCARDSCALE, kPileScaleTime);
  discardPile.push_back(uiCard);
  return uiCard;
}

void UIVelmoraGame::RemoveTopDiscardPileCard() {
  // Takes the view off the list without despawning it, so the card below becomes the top. An empty
  // pile is left alone.
  if (!discardPile.empty()) discardPile.pop_back();
}

void UIVelmoraGame::TopDeckCardToggleInteractive(bool enable) {
  if (_topDeckCard) _topDeckCard->ToggleInteractive(enable);
}

void UIVelmoraGame::TopDiscardPileCardToggleInteractive(bool enable) {
  UICard* top = topDiscardPileCard();
  if (!top || !top->card()) return;
  // A Skip card on top stays untappable even when enable is true; switching off works for any
  // card.
  top->ToggleInteractive(enable && top->card()->cardRank() != CardRank::Skip);
}

void UIVelmoraGame::ToggleDeckHighlight(bool show) {
  // Asking for the highlight while the deck shows no card turns it off.
  if (deckHightlight) deckHightlight->SetActive(show && _topDeckCard);
}

void UIVelmoraGame::ToggleDiscardPileHighlight(bool show) {
  if (!disacrdPileHightlight) return;
  UICard* top = topDiscardPileCard();
  // With a Skip card on top, the highlight also needs a local player who has already taken a card
  // this turn. A request to hide still hides, because the conditions can only turn show from true
  // to false.
  if (top && top->card() && top->card()->cardRank() == CardRank::Skip) {
    TableManager* table = Table();
    Player* local = table ? table->localPlayer() : nullptr;
    show = show && local && local->didTakeCardInMyTurn();
  }
  disacrdPileHightlight->SetActive(show);
}

void UIVelmoraGame::ToggleHandInteractive(bool enable) {
  TableManager* table = Table();
  if (UIPlayer* seat = table ? table->localUIPlayer() : nullptr)
    seat->ToggleHandInteractive(enable);
}

void UIVelmoraGame::OnTurnSetToSkippedPlayer(int playerID) {
  if (UIPlayer* seat = FindPlayerWithID(playerID)) seat->OnTurnSetToSkippedPlayer();
}

void UIVelmoraGame::HideAllplayersTurnTimers() {
  for (UIPlayer* seat : players) {
    if (seat) seat->ToggleTurnTimer(false);
  }
}

SeatView* UIVelmoraGame::LocalSeatView() {
  TableManager* table = Table();
  return table ? table->localUIPlayer() : nullptr;
}

SeatView* UIVelmoraGame::FindUIPlayerWithID(int id) {
  return FindPlayerWithID(id);
}

void UIVelmoraGame::ShowPossibleOpponentsSkipDropCell() {
  for (UIPlayer* seat : players) {
    // The local player is left out, and canBeHitWithSkipCard decides among the opponents.
    // ShowPossibleOpponentsSkipButtons applies the same test.
    if (seat && seat->hasPlayer() && seat->canBeHitWithSkipCard() && !seat->isLocalPlayer())
      seat->ToggleSkipDropCell(true);
  }
}

void UIVelmoraGame::ShowPossibleOpponentsSkipButtons() {
  for (UIPlayer* seat : players) {
    if (seat && seat->hasPlayer() && seat->canBeHitWithSkipCard() && !seat->isLocalPlayer())
      seat->ToggleSkipButton(true);
  }
}

void UIVelmoraGame::HideAllplayersSkipDropCell(bool hideSkipButtons) {
  for (UIPlayer* seat : players) {
    // Does not ask canBeHitWithSkipCard, unlike the methods that show these cells: an opponent may
    // have stopped being a valid target since, and its cell must still go away.
    if (!seat || !seat->hasPlayer() || seat->isLocalPlayer()) continue;
    seat->ToggleSkipDropCell(false);
    if (hideSkipButtons) seat->ToggleSkipButton(false);
  }
}

void UIVelmoraGame::HideAllplayersBuildPileDropCell() {
  for (UIPlayer* seat : players) {
    if (seat && seat->hasPlayer() && !seat->isLocalPlayer()) seat->HideAllBuildPileDropCells();
  }
}

void UIVelmoraGame::Fade(platform::CanvasGroup* cover, bool show, float time) {
  if (!cover) return;
  platform::SceneObject* object = cover->sceneObject();
  platform::Tweener& tweens = platform::Tweener::Current();
  // One tween at a time may drive a cover's alpha. The cover's address is the key, so this finds
  // the earlier fade whichever way it was going.
  tweens.Cancel(platform::TweenTarget::Key(cover));
  // A fade asked for while another runs goes on from where that one stood.
  if (show) {
    // An inactive cover starts from clear. One still active keeps its alpha, so a fade-out caught
    // at 0.4 climbs from 0.4 to 1 over the full time.
    if (!object->activeSelf()) cover->alpha = 0;
    cover->blocksRaycasts = true;
    object->SetActive(true);
    tweens.Value(platform::TweenTarget::Key(cover), cover->alpha, 1.0f, time,
                 [cover](float a) { cover->alpha = a; });
    return;
  }
  // Already hidden, so there is nothing to fade.
  if (!object->activeSelf()) return;
  // A cover on its way out lets the table be played through it.
  cover->blocksRaycasts = false;
  // The object goes inactive only once the fade completes, which lets activeSelf tell the next
  // call whether the cover may still be visible.
  tweens
      .Value(platform::TweenTarget::Key(cover), cover->alpha, 0.0f, time,
             [cover](float a) { cover->alpha = a; })
      .OnComplete([object] { object->SetActive(false); });
}

void UIVelmoraGame::ToggleBlackoutScreen(bool show, float time) {
  Fade(_preloadBlackScreen, show, time);
}

void UIVelmoraGame::ToggleSemiTransparentBlackoutScreen(bool show, float time) {
  Fade(_semiTransparentBlackScreen, show, time);
}

void UIVelmoraGame::OnMessageRecieved(const std::string& sender, const std::string& message) {
  UIPlayer* seat = FindPlayerWithPlayfabID(sender);
  // Unknown senders and the local player's own messages cause neither sound nor bubble.
  if (!seat || seat->isLocalPlayer() || sender.empty()) return;
  Ctx::Sound().PlayOneShot(AudioClips::MessagePing, 1.0f);
  seat->ShowChatMessage(message);
}

}  // namespace Velmora

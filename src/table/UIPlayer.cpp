/*
 * Shows one seat at the table and follows the match's player through its events. PreparePlayer
 * binds a player and RemoveListeners lets go of him; in between, cards added to the local hand get
 * views, which are sorted and then spread out by a routine that a newer request replaces. The
 * player is held weakly, so the methods here ask for him afresh and check for null. The hand
 * exists twice, as cards in the player and as views in handCards, and sorting has to treat both
 * alike.
 */
#include "table/UIPlayer.h"

#include <algorithm>

#include "core/Game.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/Port.h"
#include "match/SocialPort.h"
#include "platform/tween/Tween.h"
#include "table/GuestAvatars.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIVelmoraGame.h"

namespace Velmora {

using platform::Vector2;

namespace {

constexpr double kPhaseToastDelay = 2.0;
constexpr float kToastSeconds = 2.0f;
constexpr float kDeckEmptyToastSeconds = 3.0f;
constexpr int kShortNameLength = 6;
constexpr float kHandSpacing = 120;
constexpr float kHandMargin = 120;
constexpr double kBuildPileRelayoutDelay = 0.03;
constexpr double kResumeRelayoutDelay = 0.5;

TableManager* Table() {
  return TableManager::instance;
}

void Toast(LKeys key, float seconds) {
  Ctx::Dialogs().ShowToastMessage(Game::GetLocTxt(key), seconds);
}

// The first word of a name, at most six characters, in capitals.
std::string SeatName(const std::string& name) {
  const auto begin = name.find_first_not_of(" \t\r\n");
  // A name of nothing but whitespace gives an empty label.
  if (begin == std::string::npos) return {};
  const auto end = name.find_first_of(" \t\r\n", begin);
  // Without a space after the word, end is npos and substr takes the rest. "Anna Maria" becomes
  // ANNA and "Christopher" becomes CHRIST.
  std::string word = name.substr(begin, end == std::string::npos ? end : end - begin);
  word = word.substr(0, kShortNameLength);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return word;
}

}  // namespace

void UIPlayer::Awake() {
  if (timerImage) timerImage->SetActive(false);
  if (turnTimer) turnTimer->SetActive(false);
  HideChatBubble();
  DefineMethod("HideChatBubble", [this] { HideChatBubble(); });
}

bool UIPlayer::isLocalPlayer() const {
  Player* p = player();
  return p && p->isLocalPlayer();
}

// A seat without a player answers -1.
int UIPlayer::id() const {
  Player* p = player();
  return p ? p->id() : -1;
}

bool UIPlayer::canBeHitWithSkipCard() const {
  Player* p = player();
  return p && p->canBeHitWithSkipCard();
}

std::string UIPlayer::playfabID() const {
  Player* p = player();
  return p && p->playerProfile() ? p->playerProfile()->playFabID() : std::string();
}

UIPhasesDropZone* UIPlayer::curPhaseDropZone() const {
  Player* p = player();
  // The phase is used as an array index below, so it has to be checked first. The entry itself may
  // still be null.
  if (!p || !IsValidPhase(p->currentGamePhase())) return nullptr;
  return _uiPhasesDropZones[static_cast<std::size_t>(p->currentGamePhase())];
}

void UIPlayer::ToggleVisibility(bool show) {
  if (playerRoot) playerRoot->SetActive(show);
}

void UIPlayer::ToggleSkippedIcon(bool show) {
  if (_skippedTurnIcon) _skippedTurnIcon->SetActive(show);
}

// Can be called again on a bound seat, for a new hand or another player. createProfile marks a
// first set-up, with name, picture and either the phase toast or the follow button; isNextPhase
// alone clears the timers but leaves these as they are.
void UIPlayer::PreparePlayer(Player& p, int seatID, bool createProfile, bool isNextPhase) {
  if (Player* bound = player()) {
    bound->CancelAsyncTasks();
    // Has to come before the new binding, because it also resets _player. Listeners left in place
    // would handle each event twice.
    RemoveListeners();
  }
  // weak_from_this works only for a player owned by a shared pointer; otherwise the seat would
  // behave as unbound.
  _player = p.weak_from_this();
  _seatID = seatID;
  // The handlers capture this seat, so their subscriptions are collected in _listeners and end
  // together in RemoveListeners.
  _listeners +=
      p.onCardsAddedToHandEvent.Subscribe([this](const CardList& cards, CardDragSourceType source) {
        onCardsAddedToHand(cards, source);
      });
  _listeners += p.onOpponentValidBuildPileDropEvent.Subscribe(
      [this](const CardPtr& card, int cell, CardDragSourceType source, CellType,
             DropCellSides side) { OnOpponentValidBuildPileDrop(card, cell, source, side); });
  _listeners += p.onMyTurnEndEvent.Subscribe([this](bool done) { onMyTurnEnd(done); });
  _listeners += p.onMyTurnBeginEvent.Subscribe([this](bool done) { onMyTurnBegin(done); });
  // A completed pile has no visible effect of its own.
  _listeners += VelmoraGame::onBuildPileCompleteEvent.Subscribe([](int) {});
  ShowBuildPile(p.currentGamePhase());
  ToggleSkippedIcon(false);
  if (createProfile || isNextPhase) {
    if (timerImage) timerImage->SetActive(false);
    if (turnTimer) turnTimer->SetActive(false);
  }
  if (p.isLocalPlayer()) {
    if (confirmBuildPileButtonPanel) confirmBuildPileButtonPanel->SetActive(false);
    if (_uiDiscardDropCell) _uiDiscardDropCell->Init(this);
    if (createProfile) InvokeDelayed(kPhaseToastDelay, [this] { ShowCurrentPhaseToast(); });
  } else {
    // A human opponent who is not yet a friend can be followed from his seat.
    if (createProfile)
      ToggleAddFriendsButton(!p.isAI() && !Port<SocialPort>::Get().IsFriend(playfabID()));
    if (skipButton) skipButton->SetActive(false);
    if (_skipDropCell) {
      _skipDropCell->sceneObject()->SetActive(true);
      _skipDropCell->Init(this);
      _skipDropCell->sceneObject()->SetActive(false);
    }
    if (completedHandDebugTick) completedHandDebugTick->SetActive(false);
    if (opponentDummyCard) opponentDummyCard->sceneObject()->SetActive(false);
    _listeners += p.onValidOpponentDiscardPileDropEvent.Subscribe(
        [this](const CardPtr& card, int cell, CardDragSourceType source, CellType type,
               DropCellSides side) {
          onValidOpponentDiscardPileDrop(card, cell, source, type, side);
        });
    // Cards added to a remote player's stock pile show nothing.
    _listeners += p.onCardsAddedToNetworkPlayersStockPileEvent.Subscribe([](int) {});
    for (platform::SceneObject* back : handCardsRects) back->SetActive(false);
  }
  if (debugHandCardsText) debugHandCardsText->sceneObject()->SetActive(Game::showDebugUI);
  // Phases count from 0 in code and from 1 on screen.
  if (currentPhaseIDLabel)
    currentPhaseIDLabel->text = std::to_string(static_cast<int>(p.currentGamePhase()) + 1);
  UpdateOppHandCardsCount();
  if (createProfile) CreatePlayerProfile();
}

// Also unbinds the player, so whatever is still needed from him must be done before this call, as
// PreparePlayer does with his running tasks.
void UIPlayer::RemoveListeners() {
  _listeners.Clear();
  _timerTick.Reset();
  _player.reset();
}

// Forgets the card views without removing them from the scene, then lets the player end his side
// of the phase.
void UIPlayer::EndCurrentPhase() {
  handCards.clear();
  buildPileOne.clear();
  buildPileTwo.clear();
  _handBeforeStaging.clear();
  if (Player* p = player()) p->EndPlayerCurrentPhase();
}

void UIPlayer::LoadSavedGameUI() {
  Player* p = player();
  if (!p) return;
  // The saved hand takes the same path as a draw from the deck, which builds its views. The
  // saveLoadedGame flag leaves out the flips.
  onCardsAddedToHand(p->Hand(), CardDragSourceType::Deck);
  if (p->didCompleteCurPhase()) OnOpponentCompletedPhase();
}

void UIPlayer::CreatePlayerProfile() {
  Player* p = player();
  if (!p) return;
  // The profile is preferred; without one the player's own name and avatar are used.
  const PlayerProfileCC* card = p->playerProfile().get();
  if (nameLabel) nameLabel->SetUntrustedText(SeatName(card ? card->playerName() : p->playerName()));
  // Pictures from an address come with the account; until then every seat shows its guest one.
  if (profileImage)
    profileImage->sprite = GuestAvatarSprite(card ? card->avatarID() : p->avatarID());
}

// Names the phase of the local player, whichever seat it is called on, and the first phase when
// there is no local player yet.
void UIPlayer::ShowCurrentPhaseToast() {
  TableManager* table = Table();
  Player* local = table ? table->localPlayer() : nullptr;
  const GamePhases phase = local ? local->currentGamePhase() : GamePhases::TwoSetsOfThree;
  const auto [first, second] = Game::GetPhaseName(phase);
  const std::string a = first ? Game::GetLocTxt(*first) : std::string();
  const std::string b = second ? Game::GetLocTxt(*second) : std::string();
  const bool blank = b.find_first_not_of(" \t") == std::string::npos;
  Ctx::Dialogs().ShowToastMessage(blank ? a + " " : a + ", " + b, kToastSeconds);
}

// Hides all zones before showing one, so the piles of an earlier phase don't stay on the table.
// Null means that nothing is shown, for an invalid phase or an unset zone.
UIPhasesDropZone* UIPlayer::ShowBuildPile(GamePhases curPhase) {
  for (UIPhasesDropZone* zone : _uiPhasesDropZones) {
    if (zone) zone->sceneObject()->SetActive(false);
  }
  if (!IsValidPhase(curPhase)) return nullptr;
  UIPhasesDropZone* zone = _uiPhasesDropZones[static_cast<std::size_t>(curPhase)];
  if (!zone) return nullptr;
  zone->sceneObject()->SetActive(true);
  zone->Init(this);
  return zone;
}

void UIPlayer::SortCards() {
  Player* p = player();
  if (!p || p->playerType() != PlayerType::LocalPlayer || handCards.size() < 2) return;
  const CardList& hand = p->Hand();
  // A hand of only wild cards, only skip cards or one complete set gains nothing from sorting.
  // Leaving here also keeps _sortType, so the next press doesn't skip an order.
  if (Game::IsAllWildCards(hand) || Game::IsAllSkipCards(hand) ||
      Game::IsValidSet(hand, p->handCardsCount(), true))
    return;
  // Switches between 0, by rank, and 1, by colour. It must change before SortHand, which passes it
  // on to the player, and later draws read it to keep the chosen order.
  _sortType = _sortType + 1 > 1 ? 0 : _sortType + 1;
  SortHand(_sortType == 1);
  UpdateDebugHandCardsText();
}

void UIPlayer::SortHand(bool byColor) {
  if (byColor) {
    SortHandCardsByColor(true);
  } else {
    SortHandCardsByRank(true);
  }
}

void UIPlayer::SortHandObjects(bool byColor) {
  // The sort is stable, so cards with equal keys keep their places: sorting by colour after rank
  // leaves the ranks in order within each colour. Each view must hold a card by now.
  std::stable_sort(handCards.begin(), handCards.end(), [byColor](UICard* a, UICard* b) {
    return byColor ? a->card()->cardColor() < b->card()->cardColor()
                   : a->card()->cardRank() < b->card()->cardRank();
  });
}

void UIPlayer::SortHandCardsByRank(bool showToast) {
  SortHandObjects(false);
  if (showToast) Toast(LKeys::SORTEDCARDSBYRANK, kToastSeconds);
  // The player sorts by _sortType and not by which method was called, so callers have to set it to
  // match or the views and the cards would fall out of step.
  if (Player* p = player()) p->SortCards(_sortType);
  ReArrangeHandCards(false);
}

void UIPlayer::SortHandCardsByColor(bool showToast) {
  SortHandObjects(true);
  if (showToast) Toast(LKeys::SORTEDCARDSBYCOLOR, kToastSeconds);
  if (Player* p = player()) p->SortCards(_sortType);
  ReArrangeHandCards(false);
}

void UIPlayer::ReArrangeHandCards(bool reArrangeBuildPile) {
  // One relayout at a time: a new one replaces the one under way.
  if (sortHandsRoutine) StopRoutine(sortHandsRoutine);
  sortHandsRoutine = StartRoutine(
      [this, reArrangeBuildPile](platform::CancellationToken token) -> platform::Task<> {
        // The hand is laid out first and the build pile 0.03 seconds later. Stopping the routine
        // during that wait drops the pile's relayout, so the request that replaces it must ask for
        // it again if it's still wanted.
        if (!handCards.empty()) ReArrangeLocalPlayerhand();
        if (reArrangeBuildPile) {
          co_await platform::WaitForSeconds(kBuildPileRelayoutDelay, token);
          if (UIPhasesDropZone* zone = curPhaseDropZone()) zone->ReArrangeCards(false);
        }
      });
}

// Spreads the hand in a centred row. All cards are locked first, and each is unlocked on its own
// by the callback of its move if the turn allows it.
void UIPlayer::ReArrangeLocalPlayerhand() {
  ToggleHandInteractive(false);
  Player* p = player();
  TableManager* table = Table();
  const int n = p ? p->handCardsCount() : static_cast<int>(handCards.size());
  const float w = table && table->canvasRoot ? table->canvasRoot->rect().width : 1280.0f;
  float spacing = kHandSpacing;
  // On a width of 1280 there are 1160 to share: nine cards need 1080 and keep 120 each, while ten
  // would need 1200 and are drawn together to 116.
  if (n * kHandSpacing > w - kHandMargin) spacing = (w - kHandMargin) / static_cast<float>(n);
  // Centres the row on zero: three cards at 120 start at -120 and stand at -120, 0 and 120.
  float x = n > 0 ? -(spacing * n / 2 - spacing / 2) : 0;
  // Holds the first card inside the left edge, at -573 for a width of 1280.
  x = std::max(x, 7 - (w / 2 - 60));
  // The callbacks run later and may outlive the player; if he is gone, the card stays locked.
  std::weak_ptr<Player> weak = _player;
  for (std::size_t i = 0; i < handCards.size(); ++i) {
    UICard* card = handCards[i];
    card->ToggleInteractive(false);
    card->SetParentAndUpdatePosition(
        handCardsParent, Vector2(x + static_cast<float>(i) * spacing, 0), true,
        static_cast<float>(i + 1) * 0.05f, false, platform::Ease::OutCirc, [weak](UICard* c) {
          auto bound = weak.lock();
          // A card can be moved only in the player's own turn, after he has taken a card and
          // before he has discarded one.
          c->ToggleInteractive(bound && bound->isMyTurn() && !Game::saveLoadedGame &&
                               bound->didTakeCardInMyTurn() &&
                               !bound->didDropCardOnDiscardPileInMyTurn());
        });
  }
}

void UIPlayer::ToggleHandInteractive(bool enable) {
  for (UICard* card : handCards) card->ToggleInteractive(enable);
}

// An index out of range goes to the nearer end: in a hand of five, -1 becomes 0 and 9 becomes 5.
// The hand isn't laid out again here.
void UIPlayer::InsertCardsToHand(UICard* card, int insertIndex) {
  const auto at =
      static_cast<std::size_t>(std::clamp(insertIndex, 0, static_cast<int>(handCards.size())));
  handCards.insert(handCards.begin() + static_cast<std::ptrdiff_t>(at), card);
}

UICard* UIPlayer::FindHandCardByRank(CardRank rank) const {
  for (UICard* card : handCards) {
    if (card->card() && card->card()->cardRank() == rank) return card;
  }
  return nullptr;
}

// Pile 0 is the first and 1 the second; another number or an empty pile gives null. Removing only
// takes the view off the list, so the caller has to deal with the view itself.
UICard* UIPlayer::GetTopUICardFromTheBuildPile(int pileID, bool remove) {
  std::vector<UICard*>* pile = pileID == 0 ? &buildPileOne : pileID == 1 ? &buildPileTwo : nullptr;
  if (!pile || pile->empty()) return nullptr;
  UICard* top = pile->back();
  if (remove) pile->pop_back();
  return top;
}

void UIPlayer::UpdateDebugHandCardsText() {
  Player* p = player();
  if (!Game::showDebugUI || !debugHandCardsText || !p) return;
  std::string text;
  for (const CardPtr& card : p->Hand()) {
    text += " " + enums::Name(card->cardRank()) + "_" +
            enums::Name(card->cardColor()).substr(0, 1) + ",";
  }
  debugHandCardsText->SetUntrustedText(text);
}

void UIPlayer::onCardsAddedToHand(const CardList& cards, CardDragSourceType source) {
  if (!isLocalPlayer()) {
    OnOpponentDraw(cards, source);
    return;
  }
  TableManager* table = Table();
  if (!table) return;
  // A draw that would pass the limit is left out as a whole, so no part of it gets views.
  if (handCards.size() + cards.size() > static_cast<std::size_t>(kMaxHandObjects)) return;
  // An empty list means that no card was drawn; the player is told only if the deck has run out.
  if (cards.empty()) {
    if (table->remainingCardsInDeck() == 0)
      Toast(LKeys::DECKISEMPTYMESSAGE, kDeckEmptyToastSeconds);
    return;
  }
  // A card has been taken, so both piles are locked against taking another.
  if (source == CardDragSourceType::DiscardPile || source == CardDragSourceType::Deck) {
    table->TopDiscardPileCardToggleInteractive(false);
    table->TopDeckCardToggleInteractive(false);
  }
  table->ToggleDeckHighlight(false);
  table->ToggleDiscardPileHighlight(false);
  const Vector2 scale = LOCALPLAYERCARDSCALE;
  if (source == CardDragSourceType::DiscardPile) {
    // The view already lying on the pile moves into the hand and no new one is made. The list
    // passed in isn't read here, so the top view must show the card the player received.
    if (UICard* top = table->topDiscardPileUICard()) {
      top->card()->UpdateCard(CardDragSourceType::Hand, top->card()->handPileIndex());
      handCards.push_back(top);
      top->rect()->SetLocalScale({scale.x, scale.y, 1});
      if (!Game::saveLoadedGame) {
        top->QuickFlip();
        top->FlipCard();
      }
    }
  } else if (source == CardDragSourceType::Deck) {
    for (const CardPtr& card : cards) {
      UICard* view = table->SpawnCard(table->deckParent(), Vector2());
      // If no view can be had, that card is passed over and the others still get theirs.
      if (!view) continue;
      view->rect()->SetLocalRotation(0);
      view->rect()->SetLocalScale({scale.x, scale.y, 1});
      view->SetupCard(card, CardDragSourceType::Hand, false);
      if (!Game::saveLoadedGame) {
        view->QuickFlip();
        view->FlipCard();
      }
      handCards.push_back(view);
    }
  } else {
    // Other sources add no views, though the highlights above are already off.
    return;
  }
  // Keeps the order the player last chose, without the toast that a press of the sort button
  // brings.
  if (_sortType == 1) {
    SortHandCardsByColor(false);
  } else {
    SortHandCardsByRank(false);
  }
  UpdateDebugHandCardsText();
}

// On return from the background, shows the current phase's piles again and arranges them half a
// second later. A seat without a player falls back to the first phase.
void UIPlayer::OnApplicationPause(bool paused) {
  if (paused) return;
  Player* p = player();
  UIPhasesDropZone* zone = ShowBuildPile(p ? p->currentGamePhase() : GamePhases::TwoSetsOfThree);
  if (!zone) return;
  // The zone may be gone when the delay ends, so the callback tests a handle instead of keeping a
  // plain pointer.
  platform::Handle<UIPhasesDropZone> handle(zone);
  InvokeDelayed(kResumeRelayoutDelay, [handle] {
    if (handle) handle->ReArrangeCards(false);
  });
}

}  // namespace Velmora

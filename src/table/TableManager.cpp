/*
 * Ties the match to the scene. Awake builds the card pool and puts the table into the match's
 * ports, Start may begin the match, and OnDestroy takes these down in a fixed order. In between,
 * questions about rules and card state go to the match manager, while those about seats, piles and
 * highlights go to the table view. Both can be missing, the view because its handle can empty and
 * the match because OnDestroy releases it, so the forwarders test their target at each call.
 */
#include "table/TableManager.h"

#include "match/MatchContext.h"
#include "table/TablePorts.h"
#include "table/UICard.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"

namespace Velmora {

using platform::RectTransform;
using platform::Vector2;

namespace {
constexpr float kDiscardFlightTime = 1.0f;
}

// The match manager exists from construction on, so gameManager() can be used before the scene
// wakes; it must not be called after OnDestroy, which releases the object it refers to.
TableManager::TableManager() : _manager(std::make_unique<VelmoraGameManager>()) {}

TableManager::~TableManager() {
  // Another table may have taken over the shared pointer by now, so it is cleared only while it
  // still names this one.
  if (instance == this) instance = nullptr;
}

// The ports hold a reference to the _assets member, not to its contents, so assets exchanged here
// reach them without a new installation. Init runs again because the new set replaces the one
// Awake prepared.
void TableManager::SetAssets(GameAssetsReference assets) {
  _assets = std::move(assets);
  _assets.Init();
}

void TableManager::Awake() {
  instance = this;
  _assets.Init();
  auto* holder = RectTransform::Create("CardPool", canvasRoot);
  // The holder is switched off before the pool gets it, so that cards resting under it stay out of
  // sight.
  holder->sceneObject()->SetActive(false);
  _pool = std::make_unique<platform::ObjectPool>(cardPrefab, holder);
  // Without a view nothing is installed, and the match goes on with whatever ports were there
  // before.
  if (uiGame) _ports = std::make_unique<TablePorts>(*uiGame, _assets);
}

void TableManager::Start() {
  if (startMatchOnStart) _manager->Start();
}

void TableManager::OnDestroy() {
  // The match goes first, while the table it tells is still there; a table already gone is
  // taken out of the match's reach before.
  if (!uiGame) _ports.reset();
  // A unique_ptr is emptied before its object is destroyed, so a forwarder called during the
  // match's own teardown already answers with its nothing value.
  _manager.reset();
  if (_pool) _pool->DespawnAll();
  // The ports outlast the match, which may still speak through them while it ends. If they were
  // dropped above, this does nothing.
  _ports.reset();
  if (instance == this) instance = nullptr;
}

void TableManager::OnApplicationPause(bool paused) {
  if (_manager) _manager->OnApplicationPause(paused);
}

// Answers null before Awake has made the pool, or when no prefab is set. The object comes without
// a card of its own; SetupCard gives it one.
UICard* TableManager::SpawnCard(RectTransform* parent, Vector2 position) {
  if (!_pool || !cardPrefab) return nullptr;
  RectTransform* item = _pool->Spawn(parent, position);
  return item ? item->sceneObject()->GetComponent<UICard>() : nullptr;
}

void TableManager::DespawnCard(UICard* card) {
  if (_pool && card) _pool->Despawn(card->rect());
}

void TableManager::DespawnAllCards() {
  if (_pool) _pool->DespawnAll();
}

std::size_t TableManager::liveCardObjects() const {
  return _pool ? _pool->activeCount() : 0;
}

std::size_t TableManager::restingCardObjects() const {
  return _pool ? _pool->restingCount() : 0;
}

bool TableManager::LocalPlayerMayPlay(const CardPtr& card) const {
  const Player* local = localPlayer();
  // The hand is searched last and by unique id, not by pointer, so a different object with the
  // same id still counts as the hand card.
  return local && card && local->isMyTurn() && local->playerTurnStarted() &&
         local->didTakeCardInMyTurn() && !local->didTimeout() &&
         !local->didDropCardOnDiscardPileInMyTurn() &&
         IndexOfUniqueID(local->Hand(), card->uniqueID()) >= 0;
}

Player* TableManager::localPlayer() const {
  return _manager ? _manager->localPlayer() : nullptr;
}

UIPlayer* TableManager::localUIPlayer() const {
  UIVelmoraGame* table = uiGame.get();
  if (!table) return nullptr;
  // Online and offline matches keep the local seat in different places of the view. The mode is
  // read at each call, so the answer should not be stored across a change of mode.
  return Ctx::IsOnline() ? table->networkLocalPlayer() : table->offlineLocalPlayer();
}

const std::vector<PlayerPtr>* TableManager::players() const {
  return _manager ? _manager->players() : nullptr;
}

RectTransform* TableManager::gameSceneRoot() const {
  return uiGame ? uiGame->GameSceneRoot() : nullptr;
}

Vector2 TableManager::ScreenPointToLocalPointInRectangle(Vector2 screen,
                                                         RectTransform* parent) const {
  // Without a parent there is nothing to convert to, and the screen point comes back unchanged.
  return parent ? parent->ScreenPointToLocalPointInRectangle(screen) : screen;
}

RectTransform* TableManager::deckParent() const {
  return uiGame ? uiGame->deckParent() : nullptr;
}

RectTransform* TableManager::discardPileParent() const {
  return uiGame ? uiGame->discardPileParent() : nullptr;
}

int TableManager::remainingCardsInDeck() const {
  // -1 means that there is no match, which keeps it apart from 0, an empty deck.
  return _manager ? _manager->remainingCardsInDeck() : -1;
}

CardPtr TableManager::topDiscardPileCard() const {
  return _manager ? _manager->topDiscardPileCard() : nullptr;
}

UICard* TableManager::topDiscardPileUICard() const {
  return uiGame ? uiGame->topDiscardPileCard() : nullptr;
}

UICard* TableManager::topDeckUICard() const {
  return uiGame ? uiGame->topDeckCard() : nullptr;
}

std::vector<Player*> TableManager::GetAllOpponentsWhoFinishedCurrentPhase() const {
  return _manager ? _manager->GetAllOpponentsWhoFinishedCurrentPhase() : std::vector<Player*>{};
}

std::optional<PUNBuildPilesSyncMessage> TableManager::GetBuildPilesOfPlayer(int id) const {
  return _manager ? _manager->GetBuildPilesOfPlayer(id) : std::nullopt;
}

UIPlayer* TableManager::FindUIPlayerWithID(int id) const {
  return uiGame ? uiGame->FindPlayerWithID(id) : nullptr;
}

UIPhasesDropZone* TableManager::localPlayerCurPhaseDropZone() const {
  UIPlayer* seat = localUIPlayer();
  return seat ? seat->curPhaseDropZone() : nullptr;
}

UIPhasesDropZone* TableManager::GetPlayerCurPhaseDropZone(int id) const {
  return uiGame ? uiGame->GetPlayerCurrentDropZone(id) : nullptr;
}

void TableManager::OnDeckTap(const CardPtr& card) const {
  if (_manager) _manager->OnDeckTap(card);
}

void TableManager::OnDiscardPileTap(const CardPtr& card) const {
  if (_manager) _manager->OnDiscardPileTap(card);
}

void TableManager::ToggleDiscardPileHighlight(bool show) const {
  if (uiGame) uiGame->ToggleDiscardPileHighlight(show);
}

void TableManager::ToggleDeckHighlight(bool show) const {
  if (uiGame) uiGame->ToggleDeckHighlight(show);
}

void TableManager::ShowPossibleOpponentsSkipDropCell() const {
  if (uiGame) uiGame->ShowPossibleOpponentsSkipDropCell();
}

void TableManager::ShowPossibleOpponentsSkipButtons() const {
  if (uiGame) uiGame->ShowPossibleOpponentsSkipButtons();
}

void TableManager::HideAllplayersBuildPileDropCell() const {
  if (uiGame) uiGame->HideAllplayersBuildPileDropCell();
}

void TableManager::HideAllplayersSkipDropCell(bool hideSkipButtons) const {
  if (uiGame) uiGame->HideAllplayersSkipDropCell(hideSkipButtons);
}

void TableManager::HideAllplayersTurnTimers() const {
  if (uiGame) uiGame->HideAllplayersTurnTimers();
}

UICard* TableManager::TopDeckCardToggleInteractive(bool enable) const {
  if (!uiGame) return nullptr;
  // The top card is read after the switch, so the caller gets the card the view has on top once
  // the toggle is done.
  uiGame->TopDeckCardToggleInteractive(enable);
  return uiGame->topDeckCard();
}

UICard* TableManager::TopDiscardPileCardToggleInteractive(bool enable) const {
  if (!uiGame) return nullptr;
  uiGame->TopDiscardPileCardToggleInteractive(enable);
  return uiGame->topDiscardPileCard();
}

UICard* TableManager::MoveUICardToDiscardPile(UICard* card) const {
  // Without a view the same card comes back unmoved, not null, so callers can go on using the
  // result.
  return uiGame ? uiGame->MoveCardToDiscardPile(card, kDiscardFlightTime) : card;
}

UIPhasesDropZone* TableManager::ShowLocalPlayerBuildPile(GamePhases phase) const {
  UIPlayer* seat = localUIPlayer();
  return seat ? seat->ShowBuildPile(phase) : nullptr;
}

void TableManager::EndCurrentPhaseLocalUIPlayer() const {
  if (UIPlayer* seat = localUIPlayer()) seat->EndCurrentPhase();
}

}  // namespace Velmora

/*
 * Sets up the headless game scene, opens an offline match on it and finds the objects that are up.
 * The constructor prepares the statics, the scene list and the persistent manager; Open has to
 * follow it, and the scenes it asks for come up while frames are stepped. The accessors go through
 * the static instances on each call and give null when a link is missing, so their results are
 * best fetched again after a frame.
 */
#include "PlayTable.h"

#include "HeadlessMatch.h"
#include "core/Game.h"
#include "core/StartUp.h"
#include "match/Player.h"
#include "match/VelmoraGameManager.h"
#include "platform/ui/EventSystem.h"
#include "table/GameScene.h"
#include "table/GameSceneUIController.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"

namespace Velmora::play {

PlayTable::PlayTable(std::uint64_t seed, int width, int height)
    : HeadlessStage(seed, width, height) {
  // Clears what an earlier table in the same process may have left in the statics, before anything
  // new is built on them.
  Testing::ResetGameStatics();
  RegisterGameScenes(*engine.scenes);
  engine.scenes->BeginBatch();
  auto* managers = platform::SceneObject::Create("GameManager");
  managers->AddComponent<GameManager>();
  // Open loads its first scene in Single mode, which would otherwise take the manager away with
  // the old scene.
  engine.scenes->DontDestroyOnLoad(managers);
  engine.scenes->EndBatch();
}

// The members are destroyed after this body, the port before the store it refers to, so a save
// made during the shutdown still has somewhere to go.
PlayTable::~PlayTable() {
  // Everything goes while the memory save is still the match's store.
  engine.scenes->Shutdown();
  Testing::ResetGameStatics();
}

void PlayTable::Open(int seats) {
  Game::_playMode = PlayModes::Offline;
  Game::totalPlayers = seats;
  Game::isNewGame = true;
  Game::saveLoadedGame = false;
  // The statics above describe the match and are set before the load. The Single load comes first
  // because it replaces what is loaded; the HUD is then added on top.
  engine.scenes->LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single);
  engine.scenes->LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive);
}

void PlayTable::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

double PlayTable::now() const {
  return platform::Runtime::Current().clock.unscaledTime();
}

bool PlayTable::StepDrawAndDiscard() {
  Player* player = local();
  UIVelmoraGame* view = table();
  UIPlayer* hand = seat(0);
  if (!player || !view || !hand || !player->isMyTurn() || !player->playerTurnStarted() ||
      player->didDropCardOnDiscardPileInMyTurn())
    return false;
  // The answer tells that a tap was sent, not that the card came; a later call sees the draw in
  // the player's own flag.
  if (!player->didTakeCardInMyTurn()) {
    UICard* deck = view->topDeckCard();
    if (deck) ui.events().InjectClick(ScreenPoint(deck->rect()));
    return deck != nullptr;
  }
  // Goes from the last hand card backwards and passes over objects without a card, skips and cards
  // that can't be touched. If none is left, no step is made.
  for (auto it = hand->handCards.rbegin(); it != hand->handCards.rend(); ++it) {
    UICard* card = *it;
    if (!card->card() || card->card()->cardRank() == CardRank::Skip || !card->isInteractive())
      continue;
    ui.events().InjectDrag(ScreenPoint(card->rect()), ScreenPoint(view->discardPileParent()), 6);
    return true;
  }
  return false;
}

TableManager* PlayTable::manager() const {
  return TableManager::instance;
}

UIVelmoraGame* PlayTable::table() const {
  TableManager* m = manager();
  return m ? m->uiGame.get() : nullptr;
}

VelmoraGame* PlayTable::match() const {
  TableManager* m = manager();
  return m ? m->gameManager().gameInstance() : nullptr;
}

Player* PlayTable::local() const {
  TableManager* m = manager();
  return m ? m->localPlayer() : nullptr;
}

UIPlayer* PlayTable::seat(int index) const {
  UIVelmoraGame* t = table();
  if (!t || index < 0 || index >= static_cast<int>(t->players.size())) return nullptr;
  return t->players[static_cast<std::size_t>(index)];
}

GameSceneUIController* PlayTable::controller() const {
  GameManager* game = GameManager::instance.get();
  return game ? game->gameSceneUIController : nullptr;
}

// Takes the centre of the rectangle in its own space and then transforms it, so the pivot doesn't
// matter: a 100 by 140 card with its pivot in the lower left corner gives (50, 70) before the
// transform.
platform::Vector2 ScreenPoint(platform::RectTransform* rect) {
  return rect->localToWorld().Apply(rect->rect().center());
}

}  // namespace Velmora::play

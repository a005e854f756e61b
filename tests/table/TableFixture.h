#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes.h"
#include "HeadlessMatch.h"
#include "PlayerAccess.h"
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "table/GameScene.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"

namespace Velmora::Testing {

// Computer seats that wait instead of playing, so a test holds the table still.
class WaitingComputer : public ComputerTurnPort {
 public:
  platform::Task<> PlayTurn(Player&, float, platform::CancellationToken) override { co_return; }
};

class RecordingDialogs : public DialogPort {
 public:
  std::vector<std::string> toasts;
  void ShowToastMessage(std::string_view text, float) override { toasts.emplace_back(text); }
};

// The real game scene on the virtual clock: table, seats, card pool and match manager, with
// the computer seats idle and the save kept in memory.
class TableFixture : public ::testing::Test {
 protected:
  TableFixture() {
    ResetGameStatics();
    RegisterGameScenes(*engine.scenes);
  }
  ~TableFixture() override { ResetGameStatics(); }

  // Opens the scene onto a new offline match of `seats` and lets the deal land.
  void Open(int seats) {
    Game::_playMode = PlayModes::Offline;
    Game::totalPlayers = seats;
    Game::isNewGame = true;
    engine.scenes->LoadScene(Game::GAMESCENENAME);
    Frames(40);
  }
  void Frames(int count, double seconds = 1.0 / 30) {
    for (int i = 0; i < count; ++i) engine.Step(seconds);
  }
  TableManager& manager() { return *TableManager::instance; }
  UIVelmoraGame& table() { return *manager().uiGame; }
  VelmoraGame& match() { return *manager().gameManager().gameInstance(); }
  UIPlayer& seat(int i) { return *table().players[static_cast<std::size_t>(i)]; }
  Player& local() { return *manager().localPlayer(); }
  // Gives seat 0 the turn with its draw made, as after a tap on the deck.
  void LocalTurnWithDraw() {
    match().CancelSetNextPlayerTurn();
    PlayerAccess::SetCurrentIndex(match(), 0);
    local().SetTurnStarted(true);
    local().SetDidTakeCardInMyTurn(true);
    seat(0).ToggleHandInteractive(true);
  }
  // The on-screen centre of an object, where a pointer would press it.
  static platform::Vector2 ScreenPoint(platform::RectTransform* rect) {
    return rect->localToWorld().Apply(rect->rect().center());
  }
  // A real press and release on an object, and the button's click delay.
  void Click(platform::SceneObject* object) {
    ui.events().InjectClick(ScreenPoint(object->GetComponent<platform::RectTransform>()));
    Frames(9);
  }
  // Seat 0 holds these cards instead of its deal, sorted by rank, on the same card objects.
  void GiveLocalHand(const CardList& cards) {
    CardList& hand = PlayerAccess::hand(local());
    hand = cards;
    std::vector<UICard*>& objects = seat(0).handCards;
    while (objects.size() > cards.size()) {
      manager().DespawnCard(objects.back());
      objects.pop_back();
    }
    for (std::size_t i = 0; i < cards.size(); ++i)
      objects[i]->SetupCard(cards[i], CardDragSourceType::Hand, false);
    seat(0).SortHandCardsByRank(false);
    Frames(15);
  }
  // The hand object showing a card of that unique id.
  UICard* HandObject(int uniqueID) {
    for (UICard* card : seat(0).handCards) {
      if (card->card()->uniqueID() == uniqueID) return card;
    }
    return nullptr;
  }
  // Drops a hand object on the left cell of a part of seat 0's piles, as a release there does.
  bool Stage(UICard* card, int part) {
    UIPhasesDropZone* zone = seat(0).curPhaseDropZone();
    return zone && zone->Part(part) && zone->Part(part)->uiDropCellLeft()->ValidateDrop(card);
  }

  platform::ScopedEngine engine{11};
  platform::Tweener tweens{engine.loop};
  platform::UiSystem ui{engine.loop};
  WaitingComputer computer;
  RecordingDialogs dialogs;
  RecordingSound sound;
  MemorySaveStore saves;
  ScopedPort<ComputerTurnPort> computerPort{computer};
  ScopedPort<DialogPort> dialogPort{dialogs};
  ScopedPort<SoundPort> soundPort{sound};
  ScopedPort<SaveStore> savePort{saves};
};

}  // namespace Velmora::Testing

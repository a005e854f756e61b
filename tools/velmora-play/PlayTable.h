#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Fakes.h"
#include "common/PictureStage.h"
#include "match/Port.h"

class GameSceneUIController;

namespace Velmora {

class TableManager;
class UIVelmoraGame;
class UIPlayer;
class VelmoraGame;
class Player;

namespace play {

// The real game scene with its HUD, headless on the virtual clock, as `velmora --offline`
// opens it: the persistent game manager, "GameScene" and "GameSceneHUD", the card pool, the
// computer seats. The offline save is kept in memory, so a run leaves nothing on disk.
class PlayTable : public tools::HeadlessStage {
 public:
  PlayTable(std::uint64_t seed, int width, int height);
  ~PlayTable();
  PlayTable(const PlayTable&) = delete;
  PlayTable& operator=(const PlayTable&) = delete;

  // Loads both scenes onto a new offline match of `seats`.
  void Open(int seats);
  void Frame() { engine.Step(kFrame); }
  void Frames(int count);
  double now() const;
  // Seat 0 played at its simplest, by pointer: a tap on the deck, then its last hand card that
  // is not a skip dragged onto the discard pile. Called every few frames, it makes the step
  // that is due, if any, and answers whether it made one.
  bool StepDrawAndDiscard();

  // What is up at this moment; each is null while its scene or match is missing.
  TableManager* manager() const;
  UIVelmoraGame* table() const;
  VelmoraGame* match() const;
  Player* local() const;
  UIPlayer* seat(int index) const;
  GameSceneUIController* controller() const;

 private:
  Testing::MemorySaveStore _saves;
  ScopedPort<SaveStore> _savePort{_saves};
};

// The on-screen centre of an object, where a pointer presses it.
platform::Vector2 ScreenPoint(platform::RectTransform* rect);

}  // namespace play
}  // namespace Velmora

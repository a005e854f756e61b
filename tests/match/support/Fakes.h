#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/OfflineSave.h"
#include "match/RoomPort.h"
#include "match/SoundPort.h"
#include "match/TableViewPort.h"

namespace Velmora::Testing {

// A room that records every send instead of delivering it.
class RecordingRoom : public RoomPort {
 public:
  // What value means depends on code: a card count, a player id, a drop cell or the number passed
  // to RaiseEvent, and 0 where the call has nothing to note.
  struct Sent {
    PunEvents code;
    int value;
    ReceiverGroup to;
    double at;
  };

  // These three are inputs. A test may change them in the middle of a match, and the next query
  // sees the new value.
  bool exists = true;
  bool master = true;
  int localActor = 1;
  std::vector<Sent> sent;

  bool Exists() const override { return exists; }
  bool IsMasterClient() const override { return master; }
  int LocalActorNumber() const override { return localActor; }
  void RaiseEvent(PunEvents code, int value, ReceiverGroup to) override;
  void SendCardsAddedToHand(int count, CardDragSourceType source) override;
  void SendDeck(const Deck& deck) override;
  void SendNewGamePhase(const VelmoraGame& game) override;
  void OnValidDrop(const PUNMoveMessage& move, double sendDelay) override;
  void SendBuildPilesToOtherPlayers(const PUNBuildPilesSyncMessage& piles) override;
  void OnOppPlayerHitByLocalPlayer(const PUNOnOpponentHit& hit) override;
  void CompletedCurrentPhase(Player& player) override;
  void CompleteCurrentPhaseAndCreateNewPhase(Player& player) override;

  // What the online match reads of the room.
  OnlineSeating seating;
  PUNGameStates state = PUNGameStates::GameStarted;
  int lastEvent = 8;
  int gamesSent = 0;
  // Two different start calls add to this counter, so it tells how often a start was asked for but
  // not by which call.
  int startsAgain = 0;
  OnlineSeating Seating() const override { return seating; }
  PUNGameStates GameState() const override { return state; }
  int LastReceivedEvent() const override { return lastEvent; }
  std::optional<RejoinedTurn> rejoin;
  // The stored turn is handed out once: the exchange empties rejoin, so a second call returns
  // nothing until a test sets it again.
  std::optional<RejoinedTurn> TakeRejoinedTurn() override { return std::exchange(rejoin, {}); }
  void SendTheGameInstanceToOtherPlayers(VelmoraGame&) override { ++gamesSent; }
  void CheckIfAnyRandomPlayerFound() override { ++startsAgain; }
  void SendStartPrivateGameMessage() override { ++startsAgain; }
  void PlayerHitWithSkip(const PUNOnHitWithSkipCard& skip) override;

  int Count(PunEvents code) const;
  std::vector<PunEvents> Codes() const;
};

class RecordingSeat : public SeatView {
 public:
  bool confirmEnabled = false;
  int confirmToggles = 0;
  // The counter rises on each call, even when the button already has that state, so repeated calls
  // can be noticed.
  void ToggleConfirmBuildPileButton(bool enable) override {
    confirmEnabled = enable;
    ++confirmToggles;
  }
};

// What tests look at of the table view.
class RecordingTable : public TableView {
 public:
  RecordingSeat localSeat;
  // The pointer leads to a member of this table, so it is valid only as long as the table lives.
  SeatView* LocalSeatView() override { return &localSeat; }
  bool handInteractive = true;
  bool deckHighlight = false;
  bool discardHighlight = false;
  int skippedNotices = 0;
  int clears = 0;
  std::vector<std::string> animations;

  void ToggleHandInteractive(bool enable) override { handInteractive = enable; }
  void ToggleDeckHighlight(bool show) override { deckHighlight = show; }
  void ToggleDiscardPileHighlight(bool show) override { discardHighlight = show; }
  void OnTurnSetToSkippedPlayer(int) override { ++skippedNotices; }
  void ClearCurrentPhase(int) override { ++clears; }
  void PlayBuildDeckAnimation(std::string_view key, int pile, float, bool) override {
    // Key and pile are joined by a colon, so the key "a" on pile 1 is stored as "a:1".
    animations.push_back(std::string(key) + ":" + std::to_string(pile));
  }
};

// The scene around the table, showing the gameplay screen.
class RecordingScene : public SceneControllerPort {
 public:
  bool gameplay = true;
  bool phasePanel = false;
  int introLoads = 0;
  bool IsGameplayScreenShowing() const override { return gameplay; }
  bool IsPhasePanelShowing() const override { return phasePanel; }
  void SetPhasePanelShowing(bool showing) override { phasePanel = showing; }
  void LoadIntroScene() override { ++introLoads; }
};

// The object save store in memory.
class MemorySaveStore : public SaveStore {
 public:
  std::map<std::string, std::string> entries;
  int writes = 0;
  // Saving under an existing key replaces the old text but still counts as a write, so writes can
  // exceed the number of entries.
  bool Save(const std::string& key, const std::string& value) override {
    ++writes;
    entries[key] = value;
    return true;
  }
  std::optional<std::string> Load(const std::string& key) override {
    auto it = entries.find(key);
    return it == entries.end() ? std::nullopt : std::optional(it->second);
  }
  bool KeyExists(const std::string& key) override { return entries.count(key) > 0; }
  // Clears every key at once, while the write counter keeps its value.
  bool DeleteFile() override {
    entries.clear();
    return true;
  }
};

class RecordingSound : public SoundPort {
 public:
  std::vector<AudioClips> played;
  void PlayOneShot(AudioClips clip, float) override { played.push_back(clip); }
  int Count(AudioClips clip) const;
};

}  // namespace Velmora::Testing

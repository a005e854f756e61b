#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HubState.h"
#include "SimLink.h"
#include "SimPorts.h"
#include "match/OfflineSave.h"
#include "match/ProfilePort.h"
#include "match/VelmoraGameManager.h"
#include "online/PhotonManager.h"
#include "platform/Runtime.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/SceneManager.h"

namespace onlinesim {

class World;

struct DeviceConfig {
  int index = 0;
  std::string serverUrl;  // http://host:port
  std::string ticket;
  std::string userId;
  std::uint64_t seed = 1;
};

// One game client: its own clock, scenes, ports, match manager, room manager and room link.
// The process holds several; each runs only inside its Scope, which puts its hub values, its
// ports and its runtime in place.
class Device {
 public:
  Device(const DeviceConfig& config, World& world);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  class Scope {
   public:
    explicit Scope(Device& d) : _d(d) { _d.Enter(); }
    ~Scope() { _d.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Device& _d;
  };

  // --- what the simulator does with it (each enters the device itself)
  void StartRandomMatch();
  // A private room of that many seats, which starts when they are taken.
  void CreatePrivateRoom(int seats);
  void JoinPrivateRoom(const std::string& code);
  void Step(double seconds);
  void Pump();
  void Cut();
  void Background(bool away);
  void Probe() { _link->Probe(); }
  // The table chat's call as the room manager makes it, and as a peer could forge it.
  void SendChat(const std::string& text);
  void SendChatAs(const std::string& text, const std::string& authorId);

  // --- what the simulator reads
  int index() const { return _config.index; }
  int actor() const;
  const platform::rooms::RoomInfo* room() const { return _link ? _link->CurrentRoom() : nullptr; }
  bool inRoom() const { return _link && _link->InRoom(); }
  bool isMaster() const { return _link && _link->IsMasterClient(); }
  // Connecting, joining or leaving: the room service is being waited for.
  bool waitingForService() const;
  int probesAnswered() const { return _link->probesAnswered(); }
  bool away() const { return _away; }
  // The match as every device must hold it when the turn goes to `currentIndex`, without the
  // fields that differ by design.
  std::string Record(int currentIndex);
  Velmora::VelmoraGame* match() const { return _manager ? _manager->gameInstance() : nullptr; }

  SimReport report;

 private:
  friend class SimShell;
  void Enter();
  void Leave();
  void OpenGameScene();

  DeviceConfig _config;
  World& _world;
  platform::Runtime _runtime;
  platform::SceneManager _scenes;
  platform::FrameLoop _loop{_runtime, _scenes};
  HubState _hub;
  bool _away = false;
  SimAccount _account;
  SimShell _shell;
  SimTable _table;
  SimScene _scene;
  SimDialogs _dialogs;
  SimSaves _saves;
  Velmora::ProfilePort _profiles;
  PortSlots _ports;
  std::unique_ptr<Velmora::VelmoraGameManager> _manager;
  Velmora::PhotonManager* _photon = nullptr;
  SimLink* _link = nullptr;
  // The globals that were in place before this device entered.
  platform::Runtime* _outerRuntime = nullptr;
  platform::SceneManager* _outerScenes = nullptr;
};

}  // namespace onlinesim

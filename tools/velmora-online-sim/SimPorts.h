#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "match/OfflineSave.h"
#include "match/Port.h"
#include "match/ProfilePort.h"
#include "match/RoomPort.h"
#include "match/SoundPort.h"
#include "match/TableViewPort.h"
#include "online/OnlinePorts.h"
#include "platform/Event.h"

namespace onlinesim {

class Device;

// What one device went through in a match.
struct SimReport {
  bool gameOver = false;
  std::vector<std::string> failures;  // dialogs that end the match for the device
  int rejoins = 0;
  int masterChanges = 0;
  std::string privateCode;  // set on the master of a private room
};

// Every port of the match and of the room manager, installed per device.
class PortSlots {
 public:
  template <class T>
  void Set(T* impl) {
    std::get<T*>(_slots) = impl;
  }
  void Enter() {
    std::apply(
        [](auto*... p) { (Velmora::Port<std::remove_pointer_t<decltype(p)>>::Install(p), ...); },
        _slots);
  }
  // Takes back what is installed now: the room manager installs itself as the room port.
  void Leave() {
    std::apply(
        [](auto*&... p) {
          ((p = Velmora::Port<std::remove_reference_t<decltype(*p)>>::Install(nullptr)), ...);
        },
        _slots);
  }

 private:
  std::tuple<Velmora::TableView*, Velmora::SceneControllerPort*, Velmora::DialogPort*,
             Velmora::SoundPort*, Velmora::RoomPort*, Velmora::ProfilePort*, Velmora::SaveStore*,
             Velmora::OnlineAccount*, Velmora::OnlineShell*>
      _slots{};
};

class SimAccount : public Velmora::OnlineAccount {
 public:
  SimAccount(std::string userId, std::string name, std::string server, std::string ticket,
             SimReport& report)
      : _userId(std::move(userId)),
        _name(std::move(name)),
        _server(std::move(server)),
        _ticket(std::move(ticket)) {
    (void)report;
  }
  int coins = 10000;
  Velmora::PlayerProfileCC ProfileCard() override {
    return Velmora::PlayerProfileCC(_name, _userId, 1, "", coins);
  }
  std::string PlayerName() override { return _name; }
  std::string PlayFabID() override { return _userId; }
  void SubtractCoins(int amount) override { coins -= amount; }
  std::string ServerAddress() override { return _server; }
  std::string SessionTicket() override { return _ticket; }
  void RefreshFriends() override {}
  void LogEvent(GameEvents, const std::string&) override {}
  platform::Event<bool>* SetupCompleteEvent() override { return nullptr; }

 private:
  std::string _userId, _name, _server, _ticket;
};

// The screens: dialogs are answered at once and a failure is written down; scene loads build a
// new match manager.
class SimShell : public Velmora::OnlineShell {
 public:
  explicit SimShell(Device& device) : _device(device) {}
  void ShowMessage(const std::string& title, const std::string& body, const std::string& ok,
                   Answer answer) override;
  void ShowQuestion(const std::string& title, const std::string& body, const std::string& yes,
                    const std::string& /*no*/, Answer answer) override {
    ShowMessage(title, body, yes, std::move(answer));
  }
  void ShowLoadingScreen(const std::string&) override {}
  void HideLoadingScreen() override {}
  void ShowToast(const std::string&, float) override {}
  bool HasIntroController() override { return true; }
  void OnCreatePrivateRoom() override;
  void LoadLevelWithDelay() override;
  void LoadIntroScene() override;
  void LoadGameScenes(std::function<void()> loaded) override;

 private:
  Device& _device;
};

// What the simulator needs of a seat view: as the table's does, a skip played from this device
// stops its own turn timer.
class SimSeatView : public Velmora::SeatView {
 public:
  void HitPlayerWithSkipCard(const Velmora::CardPtr& card) override;
};

// The table as far as the simulator needs it: it binds the device's own seat, whose turns a
// player plays through the table's entry points (HumanSeat.h).
class SimTable : public Velmora::TableView {
 public:
  explicit SimTable(const bool& away) : _away(away) {}
  Velmora::SeatView* FindUIPlayerWithID(int) override { return &_seats; }
  void PreparePlayersUI(const std::vector<std::shared_ptr<Velmora::Player>>& players,
                        bool isNextPhase) override;
  void LoadGameUI(Velmora::VelmoraGame& game) override;
  void SyncUIPlayer(Velmora::Player& player) override;
  void Dispose() override { _turnBegin.Reset(); }

 private:
  void Bind(Velmora::Player* seat);
  const bool& _away;
  SimSeatView _seats;
  platform::Subscription _turnBegin;
  Velmora::Player* _bound = nullptr;
};

// The game scene around the table: the phase panel counts its ten seconds, the game-over screen
// is noted.
class SimScene : public Velmora::SceneControllerPort {
 public:
  SimScene(SimReport& report, Velmora::OnlineShell& shell) : _report(report), _shell(shell) {}
  bool IsHudSceneLoaded() const override { return true; }
  void ShowPhaseCompletePanel(bool isNextPhase) override;
  void SetPhasePanelShowing(bool showing) override { _panel = showing; }
  bool IsPhasePanelShowing() const override { return _panel; }
  double PhasePanelCountdown() const override;
  void ShowGameOverScreen() override;
  bool IsGameOverScreenShowing() const override;
  bool IsGameplayScreenShowing() const override;
  void LoadIntroScene() override { _shell.LoadIntroScene(); }

 private:
  SimReport& _report;
  Velmora::OnlineShell& _shell;
  bool _panel = false;
  int _panelSerial = 0;
  double _panelClosesAt = 0;
};

class SimDialogs : public Velmora::DialogPort {
 public:
  explicit SimDialogs(Velmora::OnlineShell& shell) : _shell(shell) {}
  void ShowMessage(std::string_view title, std::string_view body, std::string_view ok,
                   std::function<void()> answered) override {
    _shell.ShowMessage(std::string(title), std::string(body), std::string(ok),
                       [answered = std::move(answered)](bool, bool) {
                         if (answered) answered();
                       });
  }

 private:
  Velmora::OnlineShell& _shell;
};

class SimSaves : public Velmora::SaveStore {
 public:
  bool Save(const std::string&, const std::string&) override { return true; }
  std::optional<std::string> Load(const std::string&) override { return std::nullopt; }
  bool KeyExists(const std::string&) override { return false; }
  bool DeleteFile() override { return true; }
};

}  // namespace onlinesim

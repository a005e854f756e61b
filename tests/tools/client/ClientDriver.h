#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Cancellation.h"
#include "platform/Event.h"
#include "platform/app/App.h"

namespace Velmora {
class Player;
}

// One game client of the two-player test, as a player would use it: the game's own scenes on a
// headless engine, driven by commands a line each on standard input. Every command is answered
// by one line of JSON on the reply stream; "state" tells what the player would see.
namespace twoplayers {

class ClientDriver {
 public:
  explicit ClientDriver(platform::App& app);

  // Answers one command line.
  nlohmann::json Handle(const std::string& line);
  // Virtual seconds per real second the frame loop runs at (the test asks for more while a
  // match plays itself).
  double speed() const { return _speed; }
  // Called every frame: the local seat plays its own turns while autoplay is on, until the
  // match ends.
  void Tick();

 private:
  nlohmann::json State() const;
  nlohmann::json Call(const std::string& name);
  nlohmann::json Answer(bool yes);
  nlohmann::json Invite(const std::string& name);
  nlohmann::json Follow(const std::string& id);
  nlohmann::json OpenAlert();
  nlohmann::json TypeChat(const std::string& text);

  platform::App& _app;
  double _speed = 1;
  bool _autoplay = false;
  // The token and the seat's record the local seat's turn is being played with.
  std::optional<platform::CancellationToken> _played;
  std::weak_ptr<Velmora::Player> _playedSeat;
  platform::Subscription _completed;
  std::vector<std::string> _log;  // answers that come later (follows)
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace twoplayers

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/CardTypes.h"
#include "platform/Task.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace Velmora {

class Player;
class UICard;

namespace play {

class PlayTable;

// What the driver did by pointer, and what of it the table did not take.
struct DriverLog {
  int drags = 0;
  int taps = 0;
  int presses = 0;
  // Moves the driver meant as legal that the table did not take, with what they were.
  std::vector<std::string> refused;
  // Asked at the moments worth a picture: "staging", "confirmed", "hit", "skip-choice".
  std::function<void(const std::string&)> moment;
};

// Plays seat 0 of the game scene as a person would, only through pointer events on the screen
// positions of its hand cards, the drop cells, the deck, the discard pile and the buttons. Each
// move is chosen with the computer player's analysis of the hand (MoveChoice) and checked
// against the match afterwards. Lives on a persistent object, so it plays on across the rematch
// reloads of the game scene.
class SeatDriver : public platform::Component {
 public:
  PlayTable* table = nullptr;
  DriverLog* log = nullptr;
  // Once per run, the first staging is cancelled and staged again, to play the cancel too.
  bool cancelOnce = true;

 protected:
  void Start() override;

 private:
  using Token = platform::CancellationToken;
  template <class T = void>
  using Task = platform::Task<T>;

  Task<> Drive(Token token);
  Task<> PlayTurn(Token token);
  Task<> Draw(Token token);
  Task<> LayPhase(Token token);
  Task<bool> StagePhase(std::vector<int> one, std::vector<int> two, Token token);
  Task<bool> StagePart(std::vector<int> ids, int part, Token token);
  Task<> LayOnPiles(Token token);
  Task<bool> PlaySkip(int skipID, Player* target, Token token);
  Task<> Discard(Token token);

  // What one pointer move means: where a drag goes (found once the drag has begun and its cells
  // show), how the match shows that it took the move, and what to call it when it did not.
  struct Meant {
    std::function<platform::RectTransform*()> target;
    std::function<bool()> taken;
    std::string what;
  };
  // Pointer moves; each says whether the match took what it meant. (Every argument of these
  // routines is taken by value, built before the call: a temporary inside a co_await outlives
  // nothing.)
  // A card carried onto one side of a part of a seat's laid-down phase (own or another's).
  Meant OntoPile(std::weak_ptr<Player> owner, int uniqueID, int part, DropCellSides side,
                 std::string what) const;
  Task<bool> DragCard(int uniqueID, Meant meant, Token token);
  Task<bool> Tap(platform::RectTransform* target, Meant meant, Token token);
  Task<bool> Press(platform::SceneObject* button, Meant meant, Token token);
  // Waits until the condition holds (true) or the seconds are gone (false).
  Task<bool> Until(std::function<bool()> condition, double seconds, Token token);
  Task<> Settle(Token token);
  // Asks for a picture of this moment.
  Task<> Moment(const char* name, Token token);

  bool MyTurnToPlay() const;
  bool StillMyTurn() const;
  UICard* HandObject(int uniqueID) const;
  void Refused(std::string what);

  std::weak_ptr<Player> _me;
  // The unique ids seat 0 threw away in this hand (the computer never takes its own throw back).
  std::vector<int> _thrown;
  int _skipsPlayed = 0;
};

}  // namespace play
}  // namespace Velmora

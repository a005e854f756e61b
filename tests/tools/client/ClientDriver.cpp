/*
 * Turns text commands into presses on the game's live objects and answers each with JSON. Handle
 * splits a line into a command and its argument, then passes it to a method that looks up the
 * controller, dialog or row it needs afresh, since a scene load can replace them. A command that
 * finds nothing to press gets an error reply. Results that come after a command's reply go into a
 * log, which State returns with its snapshot of the screen, account and match. Tick stands apart
 * from the commands: called once a frame, it begins the local seat's turns while autoplay is on.
 */
#include "ClientDriver.h"

#include <sstream>

#include "HumanSeat.h"
#include "account/AchievementsHandler.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "account/PushNotificationManager.h"
#include "account/UIFriendItem.h"
#include "account/UIInvitationAlert.h"
#include "account/UILeaderboardPanel.h"
#include "core/Game.h"
#include "core/StartUp.h"
#include "match/Player.h"
#include "match/Port.h"
#include "match/RoomPort.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "menu/IntroScreenUIController.h"
#include "platform/Log.h"
#include "platform/ui/RichText.h"
#include "table/GameSceneUIController.h"
#include "table/UIChat.h"
#include "ui/Dialog.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"

namespace twoplayers {

using nlohmann::json;

namespace {

json Failed(const std::string& why) {
  return {{"ok", false}, {"error", why}};
}

json Done() {
  return {{"ok", true}};
}

// Null while there is no GameManager or it holds no menu controller, so callers test the result
// before using it. Table below keeps the same rule.
IntroScreenUIController* Menu() {
  GameManager* g = GameManager::instance.get();
  return g ? g->introScreenUIController : nullptr;
}

GameSceneUIController* Table() {
  GameManager* g = GameManager::instance.get();
  return g ? g->gameSceneUIController : nullptr;
}

// The controller of the scene on screen.
UIController* Screen() {
  // The table is asked first, so it wins if both controllers are set. With neither set the result
  // is null, and Windows then reports an empty list.
  if (auto* t = Table()) return t;
  return Menu();
}

json Windows() {
  json out = json::array();
  UIController* c = Screen();
  if (!c) return out;
  // Walks the enum's own table instead of a list kept here, so a newly declared window is reported
  // without a change to this loop. Values for which the controller has no window are skipped.
  for (const auto& m : enums::kTable<UIWindows>.declared) {
    UIWindow* w = c->GetWindow(static_cast<UIWindows>(m.value));
    if (w && w->IsActive()) out.push_back(std::string(m.name));
  }
  return out;
}

json Dialogs() {
  // The overlay can be missing even when mInst is set, so each use of box below is guarded and the
  // texts fall back to empty strings.
  Dialog* box = DialogBox::mInst ? DialogBox::mInst->messageBox() : nullptr;
  json d = json::object();
  d["dialog"] = DialogBox::showingDialog() && box && box->body ? box->body->text : "";
  d["loading"] = DialogBox::showingLoadingScreen();
  // The label keeps its words after the toast has gone, so the text counts only while the label's
  // object is active in the hierarchy.
  d["toast"] = box && box->toastText && box->toastText->sceneObject()->activeInHierarchy()
                   ? box->toastText->text
                   : "";
  return d;
}

json Seats() {
  json out = json::array();
  auto* manager = Velmora::VelmoraGameManager::instance;
  const auto* players = manager ? manager->players() : nullptr;
  if (!players) return out;
  for (const auto& p : *players) {
    // Null entries are left out, so a position in this array matches the seat's index only while
    // no entry before it is null.
    if (p) out.push_back(p->playerName());
  }
  return out;
}

// The turn of the device's own seat as its record holds it: what a stalled turn is waiting for.
json SeatTurn(const Velmora::Player& seat) {
  // A missing token is reported apart from a cancelled one because Tick treats them differently:
  // it plays a turn without a token, but waits while the token is cancelled. Together with mayMove
  // this shows why an autoplayed turn stands still.
  const auto token = seat.TurnToken();
  return {{"started", seat.playerTurnStarted()},
          {"drew", seat.didTakeCardInMyTurn()},
          {"discarded", seat.didDropCardOnDiscardPileInMyTurn()},
          {"played", seat.playedCurrentTurn()},
          {"timedOut", seat.didTimeout()},
          {"timeLeft", seat.remainingTime()},
          {"mayMove", seat.MayMove()},
          {"token", !token                             ? "none"
                    : token->IsCancellationRequested() ? "cancelled"
                                                       : "live"}};
}

json Board(const std::vector<LeaderboardItemPtr>& rows) {
  json out = json::array();
  for (const auto& r : rows) {
    // The position comes from the row itself rather than from the loop, so a skipped null row does
    // not shift the ranks after it.
    if (r) out.push_back({{"name", r->name}, {"score", r->score}, {"position", r->position}});
  }
  return out;
}

json Achievements() {
  json out = json::object();
  auto* handler = platform::SceneManager::Current().FindObjectOfType<AchievementsHandler>();
  if (!handler) return out;
  for (const auto& a : handler->achievementsData.achievements) {
    // Keyed by ID so that a test can look one achievement up directly. If an ID came twice, the
    // later entry would replace the earlier one.
    out[a.achievementID] = {{"steps", a.completedSteps}, {"completed", a.completed}};
  }
  return out;
}

json InviteRows() {
  json out = json::array();
  for (auto* row : platform::SceneManager::Current().FindObjectsOfType<UIFriendItem>()) {
    // The same filter as in Invite, so a name listed here is one that the invite command can find.
    if (!row->item || !row->item->isInvitePanel) continue;
    const auto state = row->item->invitation();
    out.push_back({{"name", row->item->name},
                   {"invitation", state == FriendItem::Invitation::Sent      ? "sent"
                                  : state == FriendItem::Invitation::Sending ? "sending"
                                                                             : "none"}});
  }
  return out;
}

// The table's chat window content, while the table is loaded.
Velmora::UIChatPopup* Chat() {
  return platform::SceneManager::Current().FindObjectOfType<Velmora::UIChatPopup>();
}

// The transcript as the player reads it: each line without its markup.
json ChatLines() {
  json out = json::array();
  if (Velmora::UIChatPopup* chat = Chat()) {
    for (const auto& line : chat->transcript()) out.push_back(platform::StripRichText(line));
  }
  return out;
}

}  // namespace

ClientDriver::ClientDriver(platform::App& app) : _app(app) {
  // An achievement can complete between two commands, when no reply is open to carry the news, so
  // it is logged until the next state command reads it.
  _completed = AchievementsHandler::onAchievementComplete.Subscribe(
      [this](const OvraUiFramework::Achievement& a) {
        _log.push_back("completed " + a.achievementID + " " + std::to_string(a.completionReward));
      });
}

json ClientDriver::Handle(const std::string& line) {
  std::istringstream in(line);
  std::string command, argument;
  in >> command;
  // Skips the blanks after the command and takes the rest of the line whole, so an argument may
  // hold spaces: "chat hello there" gives the command "chat" and the argument "hello there". With
  // nothing after the command, the argument stays empty.
  std::getline(in >> std::ws, argument);
  if (command == "state") return State();
  if (command == "call") return Call(argument);
  // Anything but the exact word yes counts as no, an empty argument included.
  if (command == "answer") return Answer(argument == "yes");
  if (command == "invite") return Invite(argument);
  if (command == "follow") return Follow(argument);
  if (command == "alert") return OpenAlert();
  if (command == "chat") return TypeChat(argument);
  if (command == "autoplay") {
    // Any argument but "on" turns autoplay off. That keeps Tick from beginning another play, but
    // does not cancel one that is already detached.
    _autoplay = argument == "on";
    // A match that plays itself keeps the match's warnings (refused moves, dropped events) in
    // the client's log, for a look after a failure.
    if (_autoplay) platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
    return Done();
  }
  if (command == "speed") {
    // Keeps the speed between 0.1 and 50, so virtual time never stops: "200" becomes 50, and text
    // without a number, which atof reads as 0, becomes 0.1.
    _speed = std::max(0.1, std::min(50.0, std::atof(argument.c_str())));
    return Done();
  }
  if (command == "screenshot") {
    return _app.SaveScreenshot(argument) ? Done() : Failed("can't write " + argument);
  }
  if (command == "quit") {
    platform::Application::Quit();
    return Done();
  }
  return Failed("unknown command " + command);
}

// Some keys are present only at times: "seat" needs a local player, and "weekly" and "allTime"
// need a leaderboard panel in the scene. A reader has to check for them first. The other keys are
// set on every call, with a false, zero, -1 or empty value when their source is missing.
json ClientDriver::State() const {
  json s = Dialogs();
  s["screen"] = enums::Name(Game::uiScreen());
  s["menu"] = Menu() != nullptr;
  s["menuShown"] = Menu() && Menu()->mainMenuShown();
  s["table"] = Table() != nullptr;
  s["windows"] = Windows();
  s["tweening"] = Game::tweeningUI;
  PlayFabManager* account = PlayFabManager::instance.get();
  s["loggedIn"] = account && account->loggedInToCurrentSession();
  // Reads zero without an account manager too, so zero alone does not prove that anything was
  // written.
  s["writesPending"] = account ? account->pendingWriteCount() : 0;
  PushNotificationManager* push = PushNotificationManager::instance.get();
  s["push"] = push && push->connected();
  s["id"] = PlayerProfile::playFabID();
  s["coins"] = PlayerProfile::totalCoins();
  s["wins"] = PlayerProfile::winCount();
  s["inRoom"] = Velmora::Port<Velmora::RoomPort>::Get().InRoom();
  s["room"] = Game::roomName;
  s["mode"] = enums::Name(Game::playMode());
  s["seats"] = Seats();
  auto* manager = Velmora::VelmoraGameManager::instance;
  Velmora::VelmoraGame* match = manager ? manager->gameInstance() : nullptr;
  s["gameOver"] = match && match->isGameOver();
  // How far the match is: each seat's phase and hand, and whose turn it is.
  json progress = json::array();
  // Both arms of the conditional must give a vector, so an empty one stands in when there is no
  // match, and the loop then adds nothing.
  for (const auto& p : match ? match->players() : std::vector<Velmora::PlayerPtr>{}) {
    // Becomes a two-element array: a seat in phase 3 holding 10 cards is reported as [3, 10].
    if (p) progress.push_back({p->currentGamePhase(), p->Hand().size()});
  }
  s["progress"] = progress;
  // -1 means that there is no match; "local" below uses it for no local player. A test that
  // compares the two has to rule out -1 first, or it would take two missing values for the local
  // seat's turn.
  s["turn"] = match ? match->currentPlayerIndex() : -1;
  const Velmora::Player* local = manager ? manager->localPlayer() : nullptr;
  s["local"] = local ? local->id() : -1;
  if (local) s["seat"] = SeatTurn(*local);
  auto* alert = platform::SceneManager::Current().FindObjectOfType<UIInvitationAlert>();
  s["alert"] = alert && alert->showing() && alert->messageLabel ? alert->messageLabel->text : "";
  s["achievements"] = Achievements();
  s["invites"] = InviteRows();
  if (auto* board = platform::SceneManager::Current().FindObjectOfType<UILeaderboardPanel>()) {
    s["weekly"] = Board(board->weeklyLeaderboard);
    s["allTime"] = Board(board->globalLeaderboard);
  }
  s["chat"] = ChatLines();
  Velmora::UIChatPopup* chat = Chat();
  // Taken from the icon, so it tells what the player can see rather than a count kept by the chat.
  s["chatUnread"] =
      chat && chat->messageNotificationIcon && chat->messageNotificationIcon->activeInHierarchy();
  // The log is sent whole and not emptied, so entries from earlier in the run appear again in each
  // later state reply.
  s["log"] = _log;
  return s;
}

json ClientDriver::Call(const std::string& name) {
  // What the player presses, by the name of the handler the button is bound to.
  using Menu = IntroScreenUIController;
  // Commands are matched against these names letter for letter, so a handler renamed here has to
  // be renamed in the test as well.
  static const std::pair<const char*, void (Menu::*)()> kMenu[] = {
      {"PlayOnlinePrivate", &Menu::PlayOnlinePrivate},
      {"SelectBetAndContinueToPlayOnline", &Menu::SelectBetAndContinueToPlayOnline},
      {"CretePrivateGameAfterPlayerCountSelection",
       &Menu::CretePrivateGameAfterPlayerCountSelection},
      {"PlayOfflineGame", &Menu::PlayOfflineGame},
      {"CreateOfflineGame", &Menu::CreateOfflineGame},
      {"ShowLeaderboardWindow", &Menu::ShowLeaderboardWindow},
      {"ShowAchievementsWindow", &Menu::ShowAchievementsWindow},
  };
  using Table = GameSceneUIController;
  static const std::pair<const char*, void (Table::*)()> kTable[] = {
      {"QuitGame", &Table::QuitGame},
      {"TogglePauseScreen", &Table::TogglePauseScreen},
      {"ShowChatWindow", &Table::ShowChatWindow},
      {"CloseChatWindow", &Table::CloseChatWindow},
  };
  // The name is matched before the scene is checked, so a known button in the wrong scene gives
  // "not in the menu", while an unknown one falls through to "no such button".
  for (const auto& [n, f] : kMenu) {
    if (name != n) continue;
    // The alias above hides the free function of the same name inside this method, hence the
    // qualified call.
    if (IntroScreenUIController* m = twoplayers::Menu()) {
      (m->*f)();
      return Done();
    }
    return Failed("not in the menu");
  }
  for (const auto& [n, f] : kTable) {
    if (name != n) continue;
    if (GameSceneUIController* t = twoplayers::Table()) {
      (t->*f)();
      return Done();
    }
    return Failed("not at the table");
  }
  if (name == "ShowWeeklyLeaderboard" || name == "ShowGlobalLeaderboard") {
    auto* board = platform::SceneManager::Current().FindObjectOfType<UILeaderboardPanel>();
    if (!board) return Failed("no leaderboard shows");
    name == "ShowWeeklyLeaderboard" ? board->ShowWeeklyLeaderboard()
                                    : board->ShowGlobalLeaderboard();
    return Done();
  }
  // Handled apart from kTable because this handler takes an argument and so does not fit the
  // table's pointer type.
  if (name == "BackToMenu") {
    if (GameSceneUIController* t = twoplayers::Table()) {
      t->GobackToMainMenuFromGameOverScreen(0);
      return Done();
    }
    return Failed("not at the table");
  }
  return Failed("no such button: " + name);
}

json ClientDriver::Answer(bool yes) {
  // The dereference below counts on showingDialog() being false when there is no overlay, as
  // messageBox() would then be null.
  if (!DialogBox::showingDialog() || !DialogBox::mInst) return Failed("no dialog shows");
  Dialog& d = *DialogBox::mInst->messageBox();
  // An active OK button marks a dialog with one button. The answer is then ignored, so "answer no"
  // presses OK as well.
  if (d.okButton && d.okButton->sceneObject()->activeSelf()) {
    d.okButton->TriggerClick();
  } else {
    (yes ? d.yesButton : d.noButton)->TriggerClick();
  }
  return Done();
}

json ClientDriver::Invite(const std::string& name) {
  for (auto* row : platform::SceneManager::Current().FindObjectsOfType<UIFriendItem>()) {
    // Names need not be unique: the first matching row found is the one pressed.
    if (!row->item || !row->item->isInvitePanel || row->item->name != name) continue;
    if (!row->challengeButton) return Failed("the row has no invite button");
    row->challengeButton->TriggerClick();
    return Done();
  }
  return Failed("no invite row for " + name);
}

json ClientDriver::Follow(const std::string& id) {
  PlayFabManager* account = PlayFabManager::instance.get();
  if (!account) return Failed("no backend manager");
  // The callback may come after the driver is gone. _alive dies with the driver, so a failed lock
  // keeps the callback from touching a dangling this.
  std::weak_ptr<bool> alive = _alive;
  account->AddFriend(id, [this, alive, id](bool ok, std::string) {
    if (alive.lock()) _log.push_back(std::string(ok ? "followed " : "follow failed ") + id);
  });
  // Means that the request was made, not that it succeeded; the outcome shows up later in the log.
  return Done();
}

// Types the text into the chat window's line and presses its send button.
json ClientDriver::TypeChat(const std::string& text) {
  Velmora::UIChatPopup* chat = Chat();
  // The popup object can exist while its window is closed, so finding it is not enough.
  if (!chat || !chat->showingChatWindow() || !chat->inputField) return Failed("no chat shows");
  chat->inputField->SetText(text);
  for (auto* button :
       platform::SceneManager::Current().FindObjectsOfType<OvraUiFramework::UIButton>()) {
    // The search covers every button in the scene, so both the object's name and its being visible
    // are needed to pick out the chat's own.
    if (button->sceneObject()->name() != "Send" || !button->sceneObject()->activeInHierarchy())
      continue;
    button->TriggerClick();
    return Done();
  }
  return Failed("the chat has no send button");
}

json ClientDriver::OpenAlert() {
  auto* alert = platform::SceneManager::Current().FindObjectOfType<UIInvitationAlert>();
  if (!alert || !alert->showing()) return Failed("no invitation shows");
  alert->Open();
  return Done();
}

void ClientDriver::Tick() {
  auto* manager = Velmora::VelmoraGameManager::instance;
  // With autoplay off the local seat is left null, which leads to the reset below and forgets any
  // turn on record.
  Velmora::Player* local = _autoplay && manager ? manager->localPlayer() : nullptr;
  Velmora::VelmoraGame* match = manager ? manager->gameInstance() : nullptr;
  if (local && match && match->isGameOver()) {
    // One match played by itself: its standings stay up at the real clock's pace, and the next
    // match (it starts on its own) is left to the test.
    _autoplay = false;
    _speed = 1;
    // Sends this frame through the reset below too, so no token or seat of the finished match is
    // kept.
    local = nullptr;
  }
  // Looked at every frame rather than told. The master's seat holds the turn a moment before
  // the turn starts, so play waits until a move is allowed; the turn's start renews its token,
  // which ends a play begun too soon, and online the seat's record can be replaced meanwhile:
  // either way the play begins again, on the seat's record of now.
  if (!local || !local->isMyTurn()) {
    // Without this, a later turn on the same seat with no token would look as if it were already
    // being played: None() is not cancelled and the seat matches.
    _played.reset();
    _playedSeat.reset();
    return;
  }
  const std::optional<platform::CancellationToken> turn = local->TurnToken();
  // Leaves _played as it is. The seat still has the turn, and forgetting the play under way would
  // start a second one as soon as moves are allowed again.
  if (!local->MayMove() || (turn && turn->IsCancellationRequested())) return;
  // An expired seat locks to null, which cannot equal local here, so a replaced record counts as a
  // different seat.
  const bool sameSeat = _playedSeat.lock().get() == local;
  if (_played && sameSeat && !_played->IsCancellationRequested()) return;  // being played
  _played = turn ? *turn : platform::CancellationToken::None();
  _playedSeat = local->shared_from_this();
  // Static because the detached play may read it through the pointer long after this call has
  // returned.
  static const bool kHere = false;  // never away: the client is always at the table
  // Nothing waits for the play: it goes on over later frames, while _played and _playedSeat tell
  // the next Tick that it is under way.
  onlinesim::PlayHumanTurn(local->shared_from_this(), &kHere, *_played).Detach();
}

}  // namespace twoplayers

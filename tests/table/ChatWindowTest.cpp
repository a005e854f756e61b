/*
 * Drives the chat popup on a running HUD. Incoming messages enter through
 * Game::onMessageRecievedEvent with the sender's backend id, outgoing ones land in room.chat, and
 * the tests read the transcript and the unread marker in between. The fixture builds the private
 * match first, because sender names are looked up among its seats. Clicks go through the UI event
 * system, and the waits after them give the window time to open or close.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "HudFixture.h"
#include "core/PlayerPreference.h"
#include "match/SocialPort.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RichText.h"
#include "table/ChatText.h"
#include "table/UIChat.h"
#include "ui/DialogBox.h"

namespace Velmora::Testing {
namespace {

class OwnId : public SocialPort {
 public:
  // Must equal the id given to seat 0's profile in the fixture, which is how that seat and this
  // device share one identity.
  std::string LocalPlayFabID() override { return "pf-me"; }
};

// What a transcript line draws, tags a player typed shown as typed.
std::string Drawn(const std::string& markup) {
  std::string out;
  // Sprites are skipped here, so a smiley adds nothing to the string.
  for (const auto& span : platform::ParseRichText(markup, 20, platform::Color::white())) {
    if (span.kind == platform::TextSpan::Kind::Text) out += span.text;
  }
  return out;
}

// A private match of three on the HUD: seat 0 is this device, seats 1 and 2 remote players
// with backend ids pf-1 and pf-2.
class ChatWindow : public ::testing::Test, public HudFixture {
 protected:
  ChatWindow() {
    // Set ahead of StartHud, since the scene reads the play mode as it starts.
    Game::_playMode = PlayModes::OnlinePrivate;
    StartHud();
    RunFor(0.5);
    VelmoraGame& game = StartOnline(3, PlayModes::OnlinePrivate, 100);
    // Seat 2's name is both tagged and too long, so one name tests the escaping and the cut
    // together.
    const char* names[] = {"Me", "Bob", "<color=red>Evil</color> the long"};
    for (int id = 0; id < 3; ++id) {
      game.players()[static_cast<std::size_t>(id)]->CreatePlayerProfile(
          PlayerProfileCC(names[id], id == 0 ? "pf-me" : "pf-" + std::to_string(id), id, "", 0),
          false);
    }
    // A value other than 0 means the room has already sent events, so the match counts as begun.
    room.lastEvent = 7;
    DialogBox::HideLoadingScreen();
    RunFor(1.1);
  }
  UIChatPopup& popup() { return *controller->sceneObject()->GetComponent<UIChatPopup>(); }
  void Receive(const std::string& sender, const std::string& text) {
    Game::onMessageRecievedEvent.Invoke(sender, text);
  }
  bool unread() { return popup().messageNotificationIcon->activeSelf(); }
  std::string lastLine() {
    // back() on an empty transcript would be undefined, hence the empty string when nothing has
    // been shown yet.
    return popup().transcript().empty() ? "" : Drawn(popup().transcript().back());
  }
  void OpenWindow() {
    controller->ShowChatWindow();
    RunFor(0.6);
  }
  void Click(platform::SceneObject* object) {
    auto* rect = object->GetComponent<platform::RectTransform>();
    // The rectangle's centre is converted to world coordinates and pressed there, so the button's
    // own event wiring is tested and not just its handler.
    ui.events().InjectClick(rect->localToWorld().Apply(rect->rect().center()));
    RunFor(0.3);
  }
  platform::SceneObject* Find(const std::string& path) {
    return controller->sceneObject()->FindChild("ChatWindow/Card/" + path);
  }

  // Declared before socialPort, which refers to it: members are built in this order and destroyed
  // in reverse, so the port never outlives its object. Both exist before the constructor body
  // starts the HUD.
  OwnId social;
  ScopedPort<SocialPort> socialPort{social};
};

TEST_F(ChatWindow, AReceivedLineNamesTheSendersSeatAndLightsTheMarkerOnlyWhileClosed) {
  // The record claims the name "Impostor", but the id pf-1 belongs to Bob's seat and decides what
  // is shown.
  Receive("pf-1", ChatText::FreeTextMessage("Impostor", "hello"));
  EXPECT_EQ(lastLine(), "Bob: hello") << "the seat's name, never the payload's";
  EXPECT_TRUE(unread());
  popup().CloseChatBNotification();
  EXPECT_FALSE(unread());

  Receive("pf-2", ChatText::FreeTextMessage("x", "<b>hi</b>"));
  // Ten characters of the name are kept: "<color=red" is exactly ten, so the cut falls inside the
  // tag and what remains is drawn as letters.
  EXPECT_EQ(lastLine(), "<color=red: <b>hi</b>") << "tags shown as typed, the name cut";

  OpenWindow();
  // Clears the marker lit by the previous message; otherwise the check below could not tell an old
  // light from a new one.
  popup().CloseChatBNotification();
  Receive("pf-1", "Good luck!");
  Receive("pf-1", "Good luck!");
  EXPECT_FALSE(unread()) << "the window is open";
  ASSERT_EQ(popup().transcript().size(), 4u) << "two messages, two lines";
  EXPECT_EQ(lastLine(), "Bob: Good luck!");

  // An id that matches no seat and an empty text are both dropped, so the count stays at the four
  // lines above.
  Receive("pf-9", "from a player without a seat");
  Receive("pf-1", "");
  EXPECT_EQ(popup().transcript().size(), 4u);
}

TEST_F(ChatWindow, TypingSendsAJsonRecordAndATextWithNothingLeftSendsNothing) {
  // The record's name comes from this preference, not from the seat's profile, which says "Me".
  PlayerPreference::playerName("Me \"quoted\"");
  popup().inputField->SetText("\xC3\xA9\xC3\xA9");
  popup().SubmitMessage(popup().inputField->text());
  EXPECT_TRUE(room.chat.empty());
  EXPECT_EQ(popup().inputField->text(), "\xC3\xA9\xC3\xA9") << "the input keeps its text";

  // The outer blanks go, the inner ones stay, and the quotes and backslash must survive the JSON
  // round trip.
  popup().inputField->SetText("  say \"hi\" \\ {}  ");
  popup().SubmitMessage(popup().inputField->text());
  ASSERT_EQ(room.chat.size(), 1u);
  const auto record = nlohmann::json::parse(room.chat[0]);
  EXPECT_EQ(record.at("name"), "Me \"quoted\"");
  EXPECT_EQ(record.at("message"), "say \"hi\" \\ {}");
  EXPECT_TRUE(popup().inputField->text().empty());
  EXPECT_EQ(lastLine(), "say \"hi\" \\ {}") << "the sender sees his own line";

  // The transcript still holds the one line sent above, so a size of 1 means that neither the
  // submit nor the received text added anything.
  room.exists = false;
  popup().SubmitMessage("anyone?");
  Receive("pf-1", "hello");
  EXPECT_EQ(room.chat.size(), 1u) << "no room: nothing sent";
  EXPECT_EQ(popup().transcript().size(), 1u) << "no room: nothing shown";
}

TEST_F(ChatWindow, APresetOrSmileyTapToastsClosesTheWindowAndSends) {
  OpenWindow();
  bool toastFirst = false;
  // Reads the toast at the moment the room gets the message. Checked after the click, the toast
  // would be there whichever came first.
  room.onChat = [&] { toastFirst = dialog().toastText->text == "Message sent"; };
  platform::SceneObject* presets = Find("Presets");
  ASSERT_NE(presets, nullptr);
  ASSERT_GT(presets->childCount(), 0u);
  Click(presets->GetChild(0));
  ASSERT_EQ(room.chat.size(), 1u);
  EXPECT_EQ(room.chat[0], "Hello!") << "the skin's first preset, unchanged";
  EXPECT_TRUE(toastFirst);
  // Added to the 0.3 s inside Click, this lets the closing transition end before the window is
  // checked.
  RunFor(0.6);
  EXPECT_FALSE(controller->sceneObject()->FindChild("ChatWindow")->activeSelf()) << "closed";

  // The preset tap closed the window, so it has to be opened again before a smiley can be clicked.
  OpenWindow();
  Click(Find("Smileys/Smiley3"));
  ASSERT_EQ(room.chat.size(), 2u);
  EXPECT_EQ(room.chat[1], "<size=100><sprite=3>");
}

}  // namespace
}  // namespace Velmora::Testing

/*
 * Exercises the add-as-friend button and the chat bubble of seat 1 on the real table scene. A fake
 * backend records requests and keeps the callback, so a test chooses when the answer arrives and
 * what it is, while a recording room collects the notices a success sends. Each test opens the
 * scene first, because the seats it reads belong to the loaded table, and the friend tests then
 * bind seat 1 to an opponent of their choosing.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "match/MatchMessages.h"
#include "match/SocialPort.h"
#include "platform/ui/RichText.h"
#include "table/ChatText.h"

namespace Velmora::Testing {
namespace {

class FakeSocial : public SocialPort {
 public:
  std::set<std::string> friends;
  std::vector<std::string> requests;
  // Holds the callback of the latest request and is empty until AddFriend has run, so a test must
  // see the request before calling it.
  std::function<void(bool)> answer;
  std::vector<bool> logged;
  std::string LocalPlayFabID() override { return "pf-me"; }
  std::string LocalPlayerName() override { return "Me"; }
  bool IsFriend(const std::string& id) override { return friends.count(id) > 0; }
  void AddFriend(const std::string& id, std::function<void(bool)> done) override {
    // The callback is stored and not run, which leaves a gap between press and answer where the
    // button can be checked.
    requests.push_back(id);
    answer = std::move(done);
  }
  void LogAddAsFriend(bool success) override { logged.push_back(success); }
};

class NoticeRoom : public RecordingRoom {
 public:
  std::vector<OnLineFriendAddedMessage> notices;
  void OnAddedAsFriend(const OnLineFriendAddedMessage& message) override {
    notices.push_back(message);
  }
};

class SeatFriend : public TableFixture {
 protected:
  // Seat 1 bound again to a new opponent with that backend id.
  void Bind(bool computer, const std::string& playfabID) {
    auto player = std::make_shared<Player>(PlayerType::Opponent, 1, computer, 0);
    player->CreatePlayerProfile(PlayerProfileCC("Bob", playfabID, 1, "", 0), false);
    // The match gets the new player before the seat is prepared with the same object, so model and
    // view agree on who sits there.
    PlayerAccess::players(match())[1] = player;
    seat(1).PreparePlayer(*player, 1, true, false);
  }
  bool offered() { return seat(1)._addAsFriendButton->activeSelf(); }

  // The fakes stand before the ports that refer to them: members are destroyed in reverse, so each
  // port goes before its fake.
  FakeSocial social;
  NoticeRoom room;
  ScopedPort<SocialPort> socialPort{social};
  ScopedPort<RoomPort> roomPort{room};
};

TEST_F(SeatFriend, TheButtonIsOfferedToAHumanWhoIsNotYetAFriend) {
  Open(2);
  EXPECT_FALSE(offered()) << "a computer seat";
  Bind(false, "pf-b");
  EXPECT_TRUE(offered());
  social.friends.insert("pf-b");
  // Bound with the same id as before, so the friends set is the only thing that differs from the
  // case above.
  Bind(false, "pf-b");
  EXPECT_FALSE(offered()) << "already a friend";
  // This id is not in the friends set, so only the computer flag can keep the button away.
  Bind(true, "pf-c");
  EXPECT_FALSE(offered());
}

TEST_F(SeatFriend, APressAsksTheBackendAndOnlyItsAnswerDecides) {
  Open(2);
  Bind(false, "pf-b");
  seat(1).AddAsFriend();
  EXPECT_FALSE(offered());
  EXPECT_TRUE(social.requests.empty()) << "offline the button only goes";

  // Set after Open, which puts the mode back to offline. The new Bind then brings back the button
  // that the offline press hid.
  Game::_playMode = PlayModes::OnlinePrivate;
  Bind(false, "pf-b");
  seat(1).AddAsFriend();
  ASSERT_EQ(social.requests, std::vector<std::string>{"pf-b"});
  EXPECT_FALSE(offered());
  social.answer(false);
  EXPECT_TRUE(offered()) << "a failure brings it back";
  EXPECT_TRUE(room.notices.empty());

  // No Bind is needed before this second press, as the failed answer has already restored the
  // button.
  seat(1).AddAsFriend();
  social.answer(true);
  EXPECT_FALSE(offered());
  EXPECT_EQ(social.logged, (std::vector<bool>{false, true}));
  ASSERT_EQ(room.notices.size(), 1u);
  EXPECT_EQ(room.notices[0].playfabIDOfPlayerWhoAdded, "pf-me");
  EXPECT_EQ(room.notices[0].playfabIDOfPlayerWhoGotAdded, "pf-b");
  EXPECT_EQ(room.notices[0].nameOfPlayerWhoAdded, "Me");
  ASSERT_FALSE(dialogs.toasts.empty());
  EXPECT_EQ(dialogs.toasts.back(), Game::GetLocTxt(LKeys::YOUSTARTEDFOLLOWING) + " Bob");
  Game::_playMode = PlayModes::Offline;
}

TEST_F(SeatFriend, TheBubbleShowsWhatWasTypedNotTheRecord) {
  Open(2);
  // The typed tags must outlive the stripping, which shows that the bubble treats them as plain
  // text. The smiley below is compared unstripped, because its tag is meant to work as markup.
  seat(1).ShowChatMessage(ChatText::FreeTextMessage("x", "<b>gg</b>"));
  EXPECT_EQ(platform::StripRichText(seat(1).chatBubbleText->text), "<b>gg</b>");
  seat(1).ShowChatMessage(ChatText::SmileyMessage(2));
  EXPECT_EQ(seat(1).chatBubbleText->text, "<sprite=2>");
}

}  // namespace
}  // namespace Velmora::Testing

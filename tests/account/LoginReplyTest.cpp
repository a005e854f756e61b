#include <gtest/gtest.h>

#include "AccountFixture.h"

namespace account::testing {
namespace {

// A server whose login answers a reply written by the test; every other route is unknown (the
// calls the manager makes after a login fail, which it shrugs off).
class CannedServer {
 public:
  explicit CannedServer(std::string reply) : _reply(std::move(reply)) {
    _router.Post("/backend/login", [this](const server::HttpRequest&) {
      return server::HttpResponse{200, "application/json", _reply, {}};
    });
    _listener = std::make_unique<server::net::Listener>(server::net::ListenerConfig{}, _router);
    _listener->Start();
  }
  ~CannedServer() { _listener->Stop(); }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(_listener->port()); }

 private:
  std::string _reply;
  server::net::Router _router;
  std::unique_ptr<server::net::Listener> _listener;
};

constexpr const char* kTicket =
    R"("sessionTicket": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")";

// Each value that can't be read takes its default and the rest of the reply still loads: a
// missing key keeps the start-up default, a number that doesn't parse becomes 0.
TEST_F(AccountTest, TheLoginReplyIsTakenApartKeyByKey) {
  struct Case {
    const char* name;
    std::string reply;  // the members after playerId and the ticket
    int coins;          // read afterwards; the device keeps 777
    int xp;             // the device keeps 40
    int minimumVersion, admobPriority;
    int avatar;
    const char* shareMessage;
  };
  const Case cases[] = {
      {"every value readable",
       R"("currency": {"CN": 250}, "userData": {"playerXP": {"value": "1200"}},
          "titleData": {"photongameversion": "3", "admobpriority": "2",
                        "shareurlarray": "[{\"androidshareurl\": \"https://a\", \"message\": \"m\"}]"},
          "accountInfo": {"avatarUrl": "6"})",
       250, 1200, 3, 2, 6, "m"},
      {"numbers that are not numbers",
       R"("currency": {"CN": 250}, "userData": {"playerXP": {"value": "abc"}},
          "titleData": {"photongameversion": "x", "admobpriority": "1.5"},
          "accountInfo": {"avatarUrl": "three"})",
       250, 0, 0, 0, 0, "Android:  \n iOS: "},
      {"keys that are missing", R"("currency": {"CN": 250})", 250, 40, -1, -1, 0,
       "Android:  \n iOS: "},
      {"values of the wrong type",
       R"("currency": {"CN": "lots"}, "userData": {"playerXP": {"value": 900}, "winCount": 4},
          "titleData": {"photongameversion": 5, "shareurlarray": "not json"},
          "accountInfo": {"avatarUrl": 4, "displayName": "Ann"}, "statistics": {"no": 1},
          "newlyCreated": "yes")",
       777, 0, 5, -1, 0, "Android:  \n iOS: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An account of its own per case: writes one case leaves waiting are not the next one's.
    const std::string player = "00000000000000a" + std::to_string(&c - cases);
    CannedServer canned(R"({"playerId": ")" + player + "\", " + std::string(kTicket) + ", " +
                        c.reply + "}");
    PlayerPreference::coins(777);
    PlayerPreference::playerXP(40);
    Game::photonRemoteGameVersion = -1;
    Game::admobPriority = -1;
    PlayFabManager* m = MakeManager("device-canned", canned.address());
    ASSERT_TRUE(LogIn(*m));
    EXPECT_EQ(PlayerProfile::playFabID(), player);
    EXPECT_EQ(PlayerProfile::totalCoins(), c.coins);
    EXPECT_EQ(PlayerProfile::playerXP(), c.xp);
    EXPECT_EQ(Game::photonRemoteGameVersion, c.minimumVersion);
    EXPECT_EQ(Game::admobPriority, c.admobPriority);
    EXPECT_EQ(m->guestAvatarIndex, c.avatar);
    EXPECT_EQ(m->shareUrlAvailablePlatformsMessage(), c.shareMessage);
    EndRun(m);
  }
}

}  // namespace
}  // namespace account::testing

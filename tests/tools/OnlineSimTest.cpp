// The online simulator against the server process: players meet, play whole matches and hold
// the same match as the master at every turn, also when a link is cut under one of them.
#include <gtest/gtest.h>

#include "OnlineSim.h"
#include "ServerProcess.h"
#include "core/Game.h"

namespace {

TEST(OnlineSimTest, PlayersMeetAndHoldTheMastersMatchThroughALostLink) {
  testserver::ServerProcess server("online-sim");
  Game::networkReachability = [] { return true; };
  struct Case {
    onlinesim::RoomMode mode;
    onlinesim::Fault fault;
    int clients;
  };
  for (const Case& c : {Case{onlinesim::RoomMode::Random, onlinesim::Fault::Drop, 2},
                        Case{onlinesim::RoomMode::Private, onlinesim::Fault::None, 3}}) {
    onlinesim::SimOptions options;
    options.server = server.Url();
    options.clients = c.clients;
    options.mode = c.mode;
    options.fault = c.fault;
    options.seed = 3;
    auto summary = onlinesim::RunOnlineSim(options);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    SCOPED_TRACE(summary->Text());
    EXPECT_EQ(summary->completed, 1);
    EXPECT_EQ(summary->divergences, 0);
    EXPECT_GT(summary->turns, 20);
    if (c.fault == onlinesim::Fault::Drop) {
      EXPECT_GE(summary->rejoins, 1);
    }
  }
  Game::networkReachability = nullptr;
}

}  // namespace

/*
 * Checks how the server turns command line flags and a config file into ServerOptions. The first
 * test covers the listen and store address parsers alone. The second runs whole argument lists and
 * looks at the merged options or at the number of problems returned.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "server/app/ServerOptions.h"

using namespace server;
using namespace server::app;

namespace {
// Returns the list of problems, which is empty when every argument was accepted.
std::vector<std::string> Parse(std::vector<std::string> args, ServerOptions& o) {
  return ParseOptions(args, o);
}
}  // namespace

TEST(ServerOptionsTest, ListenAndStoreForms) {
  struct Case {
    const char* text;
    bool ok;
    const char* address;
    unsigned short port;
  };
  // Brackets are dropped from an IPv6 address and required around it, since "::1:80" doesn't show
  // where the port begins. A port must be a whole number up to 65535, so 99999 and "8x" fail.
  for (const Case& c : std::initializer_list<Case>{{"127.0.0.1:7350", true, "127.0.0.1", 7350},
                                                   {"[::1]:80", true, "::1", 80},
                                                   {"127.0.0.1", false, "", 0},
                                                   {":80", false, "", 0},
                                                   {"127.0.0.1:99999", false, "", 0},
                                                   {"::1:80", false, "", 0},
                                                   {"127.0.0.1:8x", false, "", 0}}) {
    std::string address;
    unsigned short port = 0;
    ASSERT_EQ(ParseListen(c.text, address, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address, c.address);
      EXPECT_EQ(port, c.port);
    }
  }
  EXPECT_EQ(ParseStore("sqlite:/tmp/a.db")->location, "/tmp/a.db");
  EXPECT_EQ(ParseStore("postgresql://u@localhost/velmora")->kind, StoreAddress::Kind::Postgres);
  for (const char* bad : {"sqlite:", "mysql://x", "a.db", ""}) EXPECT_FALSE(ParseStore(bad)) << bad;
}

TEST(ServerOptionsTest, FlagsOverrideTheFileAndProblemsAreListed) {
  const std::string path = ::testing::TempDir() + "velmora-server-test.conf";
  {
    // The enclosing block closes the stream, so the file is complete on disk before it is parsed.
    std::ofstream f(path);
    f << "# test\nlisten = 127.0.0.1:9000\nmax-message-bytes = 2048\ndev-tickets = true\n"
         "store = sqlite:file.db   # comment\n";
  }
  ServerOptions o;
  // Mixes the "--flag value" and "--flag=value" forms; both must work.
  EXPECT_TRUE(Parse({"--config", path, "--listen=127.0.0.1:9001", "--threads", "3",
                     "--db-connections", "32"},
                    o)
                  .empty());
  EXPECT_EQ(o.listener.port, 9001);
  EXPECT_EQ(o.listener.threads, 3u);
  EXPECT_EQ(o.store.connections, 32);  // kept when the store's address is parsed after it
  EXPECT_EQ(o.listener.limits.maxMessageBytes, 2048u);
  EXPECT_TRUE(o.devTickets);
  // The spaces and the comment after the value in the file are not part of it.
  EXPECT_EQ(o.store.location, "file.db");

  ServerOptions bad;
  auto problems =
      Parse({"--nope", "--threads", "x", "--store", "mysql://a", "--listen",
             "--messages-per-second=-1", "--db-connections", "0", "--db-connections=100000"},
            bad);
  // Parsing goes on after an error. The problems are the unknown flag, the thread count, the
  // store, "--listen" without a value, the negative rate and the two connection counts. "--listen"
  // must not take the next flag as its value, or the negative rate would go unreported.
  EXPECT_EQ(problems.size(), 7u);
  std::remove(path.c_str());
}

/*
 * Checks routing and target parsing without a socket. Handlers that return a fixed text stand in
 * for real ones, so the body of a response shows which route answered a hand-built request.
 * ParseTarget is tested on raw targets, for what it decodes and what it refuses.
 */
#include <gtest/gtest.h>

#include "server/net/Router.h"
#include "server/net/Target.h"

using namespace server;
using namespace server::net;

namespace {
// Leaves the status at its default, which the table below expects to be 200.
HttpHandler Says(std::string text) {
  return [text](const HttpRequest&) {
    HttpResponse r;
    r.body = text;
    return r;
  };
}
HttpRequest Req(std::string method, std::string path) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  return r;
}
}  // namespace

TEST(RouterTest, ExactBeatsPrefixAndLongestPrefixWins) {
  Router router;
  router.Get("/friends/*", Says("friends"));
  router.Get("/friends/list", Says("list"));
  router.Get("/friends/list/*", Says("below list"));
  router.Post("/login", Says("login"));
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"GET", "/friends/list", 200, "list"},
           {"GET", "/friends/list/x", 200, "below list"},
           {"GET", "/friends/abc", 200, "friends"},
           {"GET", "/friends", 404, nullptr},  // the prefix covers what is below, not itself
           {"POST", "/login", 200, "login"},
           {"GET", "/login", 405, nullptr},
           {"GET", "/nowhere", 404, nullptr},
       }) {
    HttpResponse r = router.Handle(Req(c.method, c.path));
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    // A null body means that only the status is compared.
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.path;
    }
  }
  EXPECT_EQ(router.Handle(Req("GET", "/login")).headers.at("Allow"), "POST");
}

TEST(RouterTest, DuplicatesAreRefusedAndThrowingHandlersAnswer500) {
  Router router;
  router.Get("/a", Says("a"));
  EXPECT_THROW(router.Get("/a", Says("again")), std::invalid_argument);
  EXPECT_THROW(router.Get("no-slash", Says("x")), std::invalid_argument);
  router.AddWebSocket("/rooms", {});
  EXPECT_THROW(router.AddWebSocket("/rooms", {}), std::invalid_argument);
  router.Get("/boom", [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("x"); });
  EXPECT_EQ(router.Handle(Req("GET", "/boom")).status, 500);
  EXPECT_NE(router.FindWebSocket("/rooms"), nullptr);
  EXPECT_EQ(router.FindWebSocket("/push"), nullptr);
}

TEST(TargetTest, DecodesPathAndQueryAndRefusesBrokenEscapes) {
  // "%C3%BC" decodes to the two UTF-8 bytes of one letter and "+" to a space. A name without "="
  // gets an empty value, and the nameless "=v" must not fail the parse.
  auto t = ParseTarget("/a%20b/c?x=1&name=J%C3%BCrgen+M&flag&=v");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->path, "/a b/c");
  EXPECT_EQ(t->query.at("x"), "1");
  EXPECT_EQ(t->query.at("name"), "J\xC3\xBCrgen M");
  EXPECT_EQ(t->query.at("flag"), "");
  // An escape needs two hex digits, in the query as well as in the path, and a decoded NUL byte is
  // refused too.
  for (const char* bad : {"", "relative", "/%", "/%4", "/%zz", "/a?k=%G1", "/nul%00"}) {
    EXPECT_FALSE(ParseTarget(bad)) << bad;
  }
}

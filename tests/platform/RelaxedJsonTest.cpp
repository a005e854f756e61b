/*
 * Runs a table of texts through the relaxed object parser, which takes bare keys and values beside
 * quoted ones and returns the members as strings. Each result is compared whole, so a missing,
 * extra or altered member fails its row. The checks after the table cover the lookup of one member
 * and the limits on length and nesting.
 */
#include <gtest/gtest.h>

#include "platform/RelaxedJson.h"

namespace platform {
namespace {

using Members = std::map<std::string, std::string>;

// A nullopt here expects a refusal, which is not the same as an empty map: {} is a valid object
// without members.
struct ReadCase {
  const char* text;
  std::optional<Members> members;
};

TEST(RelaxedJsonTest, ReadsQuotedAndBareMembersAndRefusesWhatIsNoObject) {
  const ReadCase cases[] = {
      // The invitation as older devices write it: bare keys, a bare play mode.
      {R"({ gameMode :OnlinePrivate,roomName :"K7Q3",senderName :"Ann",senderID :"f870"})",
       Members{{"gameMode", "OnlinePrivate"},
               {"roomName", "K7Q3"},
               {"senderName", "Ann"},
               {"senderID", "f870"}}},
      {R"({ name : Ann Lee,message :"hi there"})",
       Members{{"name", "Ann Lee"}, {"message", "hi there"}}},
      {R"({"message":"say \"hi\" \\ \u00e9 \ud83d\ude00"})",
       Members{{"message", "say \"hi\" \\ \xC3\xA9 \xF0\x9F\x98\x80"}}},
      {R"({"a":"first","a":"second"})", Members{{"a", "first"}}},
      {R"({"nested":{"x":[1,"}"]},"b":2})", Members{{"nested", R"({"x":[1,"}"]})"}, {"b", "2"}}},
      {"{}", Members{}},
      {"  {\"k\" : \"\"}  ", Members{{"k", ""}}},
      {"<size=100><sprite=3>", std::nullopt},
      {"hello", std::nullopt},
      {"", std::nullopt},
      {R"({"a":"open)", std::nullopt},
      {R"({"a":"x"} trailing)", std::nullopt},
      {R"({"a":})", std::nullopt},
      {R"({:"x"})", std::nullopt},
      {R"({"a":"\q"})", std::nullopt},
      {R"({"a":"\ud800"})", std::nullopt},
      {"{\"a\":\"line\nbreak\"}", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRelaxedObject(c.text), c.members);
  }
  EXPECT_EQ(RelaxedMember(R"({ name : Ann,message :"x"})", "message"), "x");
  EXPECT_EQ(RelaxedMember(R"({ name : Ann})", "message"), std::nullopt);
  // 100 spaces and two braces make 102 characters, over the limit of 64 passed here.
  EXPECT_EQ(ParseRelaxedObject(std::string(100, ' ') + "{}", 64), std::nullopt) << "too long";
  // Well-formed, but 40 arrays deep, which is refused.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  EXPECT_EQ(ParseRelaxedObject("{\"a\":" + deep + "}"), std::nullopt);
}

}  // namespace
}  // namespace platform

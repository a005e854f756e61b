// What a client may send on a WebSocket, and the close code for what it may not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/net/WsReader.h"

using server::net::CloseCode;
using server::net::WsReader;

namespace {

// A client frame: FIN flag, opcode, masked with a fixed key unless told otherwise.
std::string Frame(std::uint8_t opcode, const std::string& payload, bool fin = true,
                  bool masked = true, std::uint8_t rsv = 0) {
  std::string f;
  // FIN is the top bit, the reserved bits follow and the opcode fills the low four. Frame(2,
  // "abc") starts with 0x82 0x83, then come four key bytes and three masked ones, nine bytes in
  // all.
  f.push_back(static_cast<char>((fin ? 0x80 : 0) | rsv | opcode));
  const std::uint8_t mask = masked ? 0x80 : 0;
  // Lengths below 126 fit in the second byte. Longer ones put 126 there and the length in two
  // bytes, high byte first: 300 becomes 0x01 0x2c. The 64-bit form isn't built, so a payload must
  // stay below 65,536 bytes.
  if (payload.size() < 126) {
    f.push_back(static_cast<char>(mask | payload.size()));
  } else {
    f.push_back(static_cast<char>(mask | 126));
    f.push_back(static_cast<char>(payload.size() >> 8));
    f.push_back(static_cast<char>(payload.size() & 0xff));
  }
  const char key[4] = {0x12, 0x34, 0x56, 0x78};
  // The key itself travels in the clear ahead of the payload, and i & 3 below repeats it every
  // four bytes.
  if (masked) f.append(key, 4);
  for (std::size_t i = 0; i < payload.size(); ++i)
    f.push_back(masked ? static_cast<char>(payload[i] ^ key[i & 3]) : payload[i]);
  return f;
}

// Reads bytes in one go; each item as a line.
std::vector<std::string> ReadAll(std::string bytes, std::size_t max = 100) {
  WsReader reader(max);
  std::vector<std::string> items;
  // The callback returns true to go on reading and false to stop. Read returns how many bytes it
  // used up, from which the leftover is worked out below.
  const std::size_t used = reader.Read(bytes.data(), bytes.size(), [&](const WsReader::Item& i) {
    switch (i.kind) {
      case WsReader::Item::Kind::Message:
        items.push_back((i.binary ? "binary " : "text ") + std::string(i.payload));
        return true;
      case WsReader::Item::Kind::Ping:
        items.push_back("ping " + std::string(i.payload));
        return true;
      case WsReader::Item::Kind::Pong:
        items.push_back("pong");
        return true;
      case WsReader::Item::Kind::Close:
        items.push_back("close " + std::to_string(static_cast<int>(i.code)));
        return false;
      case WsReader::Item::Kind::Fail:
        items.push_back("fail " + std::to_string(static_cast<int>(i.code)));
        return false;
    }
    return false;
  });
  // Message lines start with "text " or "binary ", so a payload that happens to begin with "fail"
  // or "close" can't be mistaken for an end.
  const bool ended =
      !items.empty() && (items.back().rfind("fail", 0) == 0 || items.back().rfind("close", 0) == 0);
  // Unused bytes count as waiting only while the reader still wants more; after a close or a
  // failure the rest is ignored on purpose.
  if (used < bytes.size() && !ended)
    items.push_back("waiting " + std::to_string(bytes.size() - used));
  return items;
}

using Lines = std::vector<std::string>;

TEST(WsReaderTest, ReadsMessagesFragmentsAndControlFrames) {
  const std::string code{0x03, static_cast<char>(0xe8)};  // 1000
  struct Case {
    const char* what;
    std::string bytes;
    Lines items;
  };
  // The ping comes out before the message it interrupts, since that message is complete only with
  // the last fragment: "ab", "cd" and "e" give one "abcde". The frame cut to 7 bytes holds a 2
  // byte header, the 4 byte key and one payload byte; none of it is used up, so all 7 are waiting.
  const std::vector<Case> cases = {
      {"one binary and one text",
       Frame(2, "abc") + Frame(1, "caf\xc3\xa9"),
       {"binary abc", "text caf\xc3\xa9"}},
      {"fragments around a ping",
       Frame(2, "ab", false) + Frame(9, "p") + Frame(0, "cd", false) + Frame(0, "e"),
       {"ping p", "binary abcde"}},
      {"a length in 16 bits", Frame(2, std::string(300, 'x')), {"binary " + std::string(300, 'x')}},
      {"an empty message and a pong", Frame(2, "") + Frame(10, "x"), {"binary ", "pong"}},
      {"a close ends the reading", Frame(8, code + "bye") + Frame(2, "after"), {"close 1000"}},
      {"a frame cut short waits for the rest", Frame(2, "abcdef").substr(0, 7), {"waiting 7"}},
  };
  // The limit is raised to 400 because the 300 byte message would fail under the default of 100.
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes, 400), c.items) << c.what;
}

TEST(WsReaderTest, RefusesWhatTheProtocolForbids) {
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  };
  // 1002 is a protocol error, 1007 is data that doesn't fit its type and 1009 is a message too
  // big. The bytes 0x03 0xed are 1005, a code reserved for local use that must not appear in a
  // frame. The two 60 byte fragments each fit the limit of 100, but their sum of 120 doesn't.
  const std::vector<Case> cases = {
      {"unmasked", Frame(2, "abc", true, false), 1002},
      {"reserved bits", Frame(2, "abc", true, true, 0x40), 1002},
      {"unknown opcode", Frame(3, "abc"), 1002},
      {"continuation with nothing open", Frame(0, "abc"), 1002},
      {"a new message inside a fragmented one", Frame(2, "a", false) + Frame(2, "b"), 1002},
      {"a fragmented control frame", Frame(9, "p", false), 1002},
      {"a control frame over 125 bytes", Frame(9, std::string(126, 'p')), 1002},
      {"a close with one byte", Frame(8, "x"), 1002},
      {"a close with a code no one may send", Frame(8, std::string{0x03, static_cast<char>(0xed)}),
       1002},
      {"text that isn't UTF-8", Frame(1, "bad \xff"), 1007},
      {"a message over the limit", Frame(2, std::string(101, 'x')), 1009},
      {"fragments over the limit",
       Frame(2, std::string(60, 'x'), false) + Frame(0, std::string(60, 'x')), 1009},
  };
  for (const auto& c : cases) {
    const auto items = ReadAll(c.bytes);
    // Stops here on an empty list, because back() below would be undefined.
    ASSERT_FALSE(items.empty()) << c.what;
    EXPECT_EQ(items.back(), "fail " + std::to_string(c.code)) << c.what;
  }
}

// An oversized frame is refused from its header alone, before its payload is waited for.
TEST(WsReaderTest, AnOversizedFrameFailsOnItsHeader) {
  // Two bytes, two more of length and four of key make 8, so no payload is present. A reader that
  // waited for it would give "waiting 8" instead.
  const std::string header = Frame(2, std::string(300, 'x')).substr(0, 8);
  EXPECT_EQ(ReadAll(header), Lines{"fail 1009"});
}

TEST(WsReaderTest, Utf8Checks) {
  EXPECT_TRUE(server::net::IsUtf8("plain, caf\xc3\xa9, \xe2\x82\xac, \xf0\x9f\x98\x80"));
  // In order: a sequence cut short, an overlong form, a surrogate, a value above U+10FFFF and a
  // continuation byte with no lead.
  for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"})
    EXPECT_FALSE(server::net::IsUtf8(bad)) << bad;
}

// The answer RFC 6455 gives for its own example key.
TEST(WsReaderTest, AcceptKeyOfTheStandardsExample) {
  EXPECT_EQ(server::net::WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="),
            "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

}  // namespace

/*
 * Checks the binary form of the room messages in both directions. Two functions supply sample
 * messages, and a shared template encodes each sample, decodes it again, compares the two and then
 * damages the bytes. The second test feeds the decoders bytes built by hand, for faults that
 * cutting or extending a valid message doesn't produce. A new kind of message is covered only once
 * a sample of it is added.
 */
#include <gtest/gtest.h>

#include "platform/rooms/Messages.h"

using namespace platform::rooms;

namespace {

RoomOptions SomeOptions() {
  RoomOptions o;
  o.maxPlayers = 3;
  o.isOpen = false;
  o.isVisible = false;
  o.playerTtlMs = -1;
  o.emptyRoomTtlMs = 2500;
  o.cleanupCacheOnLeave = false;
  // The key with an empty value has to come back as present, not be dropped.
  o.customProperties = {{"GameMode", "OnlinePrivate"}, {"empty", ""}};
  o.lobbyProperties = {"GameMode"};
  return o;
}

// One message of each kind, every field away from its default.
std::vector<ClientMessage> ClientSamples() {
  // Texts with a zero byte are given an explicit length, since a plain literal would end at that
  // byte. RaiseEvent appears twice, once with data and once without, and SetRoomFlags leaves one
  // of its two optional flags unset.
  return {Ping{-5},
          JoinLobby{7},
          LeaveLobby{8},
          CreateRoom{9, "ab12", SomeOptions(), "Ann"},
          JoinRoom{10, "ab12", "Bo"},
          JoinRandom{11, {{"GameMode", "OnlineRandom"}}, 4, "Cy"},
          Rejoin{12, "ab12", "Di"},
          LeaveRoom{13, true},
          RaiseEvent{8,
                     std::string("\x1f\x8b\x00zip", 6),
                     Receivers::Targets,
                     {2, 3},
                     EventCaching::AddToRoomCache},
          RaiseEvent{21, std::nullopt, Receivers::All, {}, EventCaching::DoNotCache},
          RemoteCall{"ChatMessage", {"hi", "id-1"}, Receivers::MasterClient, {4}},
          SetProperties{{{"ppCc", std::string("\x00\x01", 2)}, {"pWentToBG", "1"}}},
          SetMaster{14, 2},
          SetRoomFlags{15, false, std::nullopt},
          SetNick{"Ed"}};
}

std::vector<ServerMessage> ServerSamples() {
  RoomSnapshot room{"ab12",
                    SomeOptions(),
                    2,
                    3,
                    {{1, "u1", "Ann", true, {{"k", "v"}}}, {3, "u3", "Cy", false, {}}}};
  return {Welcome{"u1", 123456789012, 1000},
          Heartbeat{99},
          Pong{-1, 2},
          Response{5, 4, ReturnCode::RoomNameTaken, "room name exists"},
          Joined{6, JoinKind::Rejoin, room},
          PlayerEntered{{2, "u2", "Bo", false, {{"a", "b"}}}},
          PlayerLeft{2, true},
          MasterChanged{3},
          PropertiesChanged{2, {{"ppCc", "x"}}},
          RoomFlags{false, true},
          Event{32, 4, std::string("payload")},
          RemoteCallReceived{"ChatMessage", {"hello"}, 2},
          NickChanged{1, "Zed"},
          Redirect{7, 5, "ws://127.0.0.1:7351/rooms", "AB12"}};
}

template <class Variant, class DecodeFn>
void ExpectRoundTripsAndRefusesDamage(const std::vector<Variant>& samples, DecodeFn decode) {
  for (const Variant& sample : samples) {
    // The visitor hands Encode the concrete message type, which selects the matching overload.
    const std::string bytes = std::visit([](const auto& m) { return Encode(m); }, sample);
    auto back = decode(bytes);
    // A failure here leaves this helper but not the calling test, so the other direction is still
    // checked. The cast keeps a tag above 127 from being printed as negative.
    ASSERT_TRUE(back) << "tag " << int(static_cast<unsigned char>(bytes[0]));
    EXPECT_TRUE(*back == sample) << "tag " << int(static_cast<unsigned char>(bytes[0]));
    // Runs from the empty input to one byte short of the whole. No message may have a tail that
    // can be left out unnoticed.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      EXPECT_FALSE(decode(bytes.substr(0, cut))) << "prefix " << cut << " of tag " << int(bytes[0]);
    }
    // The decoder has to use up its input, not merely find a valid message at the start.
    EXPECT_FALSE(decode(bytes + '\0')) << "trailing byte after tag " << int(bytes[0]);
  }
}

TEST(MessagesTest, EveryMessageRoundTripsAndNoDamagedOneDecodes) {
  ExpectRoundTripsAndRefusesDamage(ClientSamples(), DecodeClientMessage);
  ExpectRoundTripsAndRefusesDamage(ServerSamples(), DecodeServerMessage);
}

TEST(MessagesTest, RefusesUnknownTagsDirectionsAndOversizedCounts) {
  EXPECT_FALSE(DecodeClientMessage(""));
  EXPECT_FALSE(DecodeClientMessage(std::string("\x00", 1)));
  EXPECT_FALSE(DecodeClientMessage(Encode(Heartbeat{1})));  // a server message sent the wrong way
  EXPECT_FALSE(DecodeServerMessage(Encode(Ping{1})));
  // A count that the input can't hold, or beyond the item cap: refused before any allocation.
  EXPECT_FALSE(DecodeClientMessage(std::string("\x0b\xff\xff", 3)));
  EXPECT_FALSE(DecodeClientMessage(std::string("\x0a\x00\x00\x00\x00\xff\x03", 7) +
                                   std::string(2000, '\0')));
  // A string length past the end, a bool that isn't 0 or 1, duplicate map keys.
  EXPECT_FALSE(DecodeClientMessage(std::string("\x0e\xff\xff\xff\x7f", 5)));
  EXPECT_FALSE(DecodeClientMessage(std::string("\x08\x01\x00\x00\x00\x02", 6)));
  std::string twice = Encode(SetProperties{{{"a", "1"}}});
  // The byte after the tag is the low byte of the count. It now announces two pairs, so the one
  // appended below is read as the second and not refused as trailing bytes.
  twice[1] = 2;
  // Appends key "a" again with value "2", each behind a four-byte length, lowest byte first: 4 + 1
  // + 4 + 1 = 10 bytes. The literal is split because "a" is a hex digit and would be drawn into
  // the escape before it.
  twice += std::string(
      "\x01\x00\x00\x00"
      "a"
      "\x01\x00\x00\x00"
      "2",
      10);
  EXPECT_FALSE(DecodeClientMessage(twice));
}

}  // namespace

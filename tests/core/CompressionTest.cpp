/*
 * Tests the payload format that peers exchange: an object is written as a binary record stream,
 * which is then gzipped, and reading undoes both steps. Round trips cover the supported kinds of
 * value. The remaining tests damage a good payload at chosen places, cut it at every length or
 * flip its bytes, and expect a defined error and not a crash. A payload that is sound but holds
 * another type gives a different error from one that is malformed.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/Compression.h"
#include "core/WireFixtures.h"
#include "platform/Log.h"

namespace {

using namespace fixtures;
using Compression::Bytes;

// The caller's type is also the type asked for when reading, so a mismatch between writer and
// reader shows as an exception.
template <class T>
T RoundTrip(const T& value) {
  return Compression::Unzip<T>(Compression::Zip(value));
}

TEST(Compression, RoundTripsEveryPayloadKind) {
  EXPECT_EQ(RoundTrip(std::string("{\"_id\":1,\"name\":\"Zoë\"}")), "{\"_id\":1,\"name\":\"Zoë\"}");
  EXPECT_EQ(RoundTrip(std::string()), "");
  EXPECT_EQ(RoundTrip(-42), -42);
  EXPECT_EQ(RoundTrip(true), true);
  EXPECT_EQ(RoundTrip(false), false);
  EXPECT_EQ(RoundTrip(Bytes{0, 1, 255}), (Bytes{0, 1, 255}));
  EXPECT_EQ(RoundTrip(Card(3)), Card(3));

  auto roster = RoundTrip(Roster(4));
  ASSERT_EQ(roster.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(roster[i].playerID, i + 1);
    EXPECT_EQ(roster[i].betAmount, 100 * (i + 1));
    ASSERT_NE(roster[i].PlayerProfileCC, nullptr);
    EXPECT_EQ(*roster[i].PlayerProfileCC, Card(i + 1));
  }
  EXPECT_TRUE(RoundTrip(std::vector<JoinMessage>{}).empty());
  // A null element must keep its place, otherwise the players after it would move up one index.
  std::vector<std::shared_ptr<JoinMessage>> withGap{std::make_shared<JoinMessage>(Roster(1)[0]),
                                                    nullptr};
  auto gap = RoundTrip(withGap);
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_EQ(gap[1], nullptr);
  EXPECT_EQ(gap[0]->PlayerProfileCC->_totalCoins, 1000);
}

TEST(Compression, CarriesEveryMemberKind) {
  Everything e;
  e.flag = true;
  // Values are chosen to expose a narrowed type: 200 does not fit a signed byte, -(1LL << 40) does
  // not fit 32 bits, and 1e-300 would become 0 as a float. 0.25f is exact in binary, so plain
  // equality works.
  e.small = 200;
  e.big = -(1LL << 40);
  e.ratio = 0.25f;
  e.precise = 1e-300;
  e.rank = Rank::Skip;
  e.text = "ünïcode";
  e.inlineCard = Card(2);
  e.numbers = {1, -2, 3};
  e.words = {"a", "", "c"};
  e.cards = {std::make_shared<ProfileCard>(Card(5)), nullptr,
             std::make_shared<ProfileCard>(Card(6))};
  Everything back = RoundTrip(e);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.small, 200);
  EXPECT_EQ(back.big, -(1LL << 40));
  EXPECT_EQ(back.ratio, 0.25f);
  EXPECT_EQ(back.precise, 1e-300);
  EXPECT_EQ(back.rank, Rank::Skip);
  EXPECT_EQ(back.text, "ünïcode");
  EXPECT_EQ(back.inlineCard, Card(2));
  // Never set above, so this checks that a null member comes back as null.
  EXPECT_EQ(back.noCard, nullptr);
  EXPECT_EQ(back.numbers, (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(back.words, (std::vector<std::string>{"a", "", "c"}));
  ASSERT_EQ(back.cards.size(), 3u);
  EXPECT_EQ(*back.cards[2], Card(6));
  EXPECT_EQ(back.cards[1], nullptr);
}

TEST(Compression, IsGzipOfAStreamWithHeaderLibraryAndEnd) {
  Bytes zipped = Compression::Zip(Card(1));
  // The fixed part of a gzip header is 10 bytes long.
  ASSERT_GE(zipped.size(), 10u);
  EXPECT_EQ(zipped[0], 0x1f);
  EXPECT_EQ(zipped[1], 0x8b);
  EXPECT_EQ(zipped[2], 8);  // deflate
  Bytes raw = Compression::ObjectToByteArray(Card(1));
  EXPECT_EQ(raw.front(), nrbf::SerializedStreamHeader);
  EXPECT_EQ(raw.back(), nrbf::MessageEnd);
  // The header record takes 17 bytes, one for the record type and four 32-bit integers, so the
  // library record starts at index 17.
  EXPECT_EQ(raw[17], nrbf::BinaryLibrary);
  std::string text(raw.begin(), raw.end());
  EXPECT_NE(text.find("PlayerProfileCC"), std::string::npos);
  EXPECT_NE(text.find("_playFabID"), std::string::npos);
  EXPECT_EQ(Compression::GetObjectSize(Card(1)), raw.size());
}

// These payloads are intact, so the reader gets through them and fails only on the type.
TEST(Compression, PayloadOfAnotherTypeIsACastError) {
  EXPECT_THROW(Compression::Unzip<int>(Compression::Zip(true)), Compression::InvalidCastError);
  EXPECT_THROW(Compression::Unzip<std::string>(Compression::Zip(7)), Compression::InvalidCastError);
  EXPECT_THROW(Compression::Unzip<ProfileCard>(Compression::Zip(std::string("x"))),
               Compression::InvalidCastError);
  EXPECT_THROW(Compression::Unzip<std::vector<JoinMessage>>(Compression::Zip(Card(1))),
               Compression::InvalidCastError);
}

Bytes Gz(const Bytes& raw) {
  return codec::GzipCompress(raw.data(), raw.size());
}

// Works on its own copy and overwrites in place without changing the size, so the offsets of
// everything else stay valid. The range from at must lie inside raw.
Bytes Patched(Bytes raw, std::size_t at, std::vector<std::uint8_t> with) {
  for (std::size_t i = 0; i < with.size(); ++i) raw[at + i] = with[i];
  return raw;
}

// Building the string from iterators keeps zero bytes, so a position in the text is also an index
// into raw. The needle must occur, because callers calculate offsets from the result.
std::size_t Find(const Bytes& raw, const std::string& needle) {
  std::string text(raw.begin(), raw.end());
  return text.find(needle);
}

TEST(Compression, MalformedInputFailsCleanly) {
  const Bytes card = Compression::ObjectToByteArray(Card(1));
  const Bytes roster = Compression::ObjectToByteArray(Roster(2));
  Bytes zipped = Compression::Zip(Card(1));
  Bytes trailing = zipped;
  trailing.push_back(0);
  // One byte more than the inflater accepts, though the zeros compress to very little.
  Bytes bomb(codec::kMaxInflatedBytes + 1, 0);
  Bytes extraRecord = card;
  // Placed before the last byte, so the stream still ends with MessageEnd and only the extra
  // record is wrong.
  extraRecord.insert(extraRecord.end() - 1, nrbf::ObjectNull);
  Bytes afterEnd = card;
  afterEnd.push_back(0);
  // The byte before the name is its length. 0x7f claims 127 characters, and five 0xff bytes form a
  // length whose continuation bits do not end. 0xC3 opens a two-byte UTF-8 character that 0x28
  // cannot complete.
  std::size_t nameAt = Find(card, "Seat 1");

  struct Case {
    const char* name;
    Bytes gzipped;
    bool isRoster = false;
  };
  // Offsets follow the record layout: byte 0 is the record type, 1 the root id, 9 the major
  // version after two 4-byte ids. A class's member count follows its name, hence +15 for the 15
  // letters of PlayerProfileCC. The array length lies 6 before the element type name: 4 bytes of
  // length, a type byte and the name's own length byte. These counts must be rejected before
  // memory is reserved for them.
  const Case cases[] = {
      {"empty", {}},
      {"not gzip", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated gzip", Bytes(zipped.begin(), zipped.end() - 6)},
      {"bytes after gzip", trailing},
      {"inflates too far", Gz(bomb)},
      {"empty stream", Gz({})},
      {"no header", Gz(Patched(card, 0, {7}))},
      {"format version", Gz(Patched(card, 9, {2}))},
      {"root id names nothing", Gz(Patched(card, 1, {9}))},
      {"record after root", Gz(extraRecord)},
      {"bytes after end", Gz(afterEnd)},
      {"library of another program", Gz(Patched(card, Find(card, "Velmora"), {'X'}))},
      {"member renamed", Gz(Patched(card, Find(card, "_avatarID"), {'#'}))},
      {"string longer than payload", Gz(Patched(card, nameAt - 1, {0x7f}))},
      {"string length overflows", Gz(Patched(card, nameAt - 1, {0xff, 0xff, 0xff, 0xff, 0xff}))},
      {"string not UTF-8", Gz(Patched(card, nameAt, {0xC3, 0x28}))},
      {"huge member count",
       Gz(Patched(card, Find(card, "PlayerProfileCC") + 15, {0xff, 0xff, 0xff, 0x7f}))},
      {"huge array length",
       Gz(Patched(roster, Find(roster, "Velmora.PUN") - 6, {0xff, 0xff, 0xff, 0x0f})), true},
      {"nested class renamed", Gz(Patched(roster, Find(roster, "PlayerProfileCC"), {'Q'})), true},
  };
  for (const auto& c : cases) {
    if (c.isRoster) {
      EXPECT_THROW(Compression::Unzip<std::vector<JoinMessage>>(c.gzipped),
                   Compression::FormatError)
          << c.name;
    } else {
      EXPECT_THROW(Compression::Unzip<ProfileCard>(c.gzipped), Compression::FormatError) << c.name;
    }
  }
  // The capture must exist before the call, since TryUnzip reports the failure only through an
  // empty result and a log line.
  platform::LogCapture log;
  EXPECT_FALSE(Compression::TryUnzip<ProfileCard>(trailing).has_value());
  EXPECT_TRUE(log.Contains("payload dropped"));
}

TEST(Compression, EveryTruncationFailsAndEveryByteFlipIsHandled) {
  const Bytes raw = Compression::ObjectToByteArray(Roster(2));
  // Starts at the empty prefix and ends one byte short, so even a stream lacking only its end
  // record must fail.
  for (std::size_t n = 0; n < raw.size(); ++n) {
    Bytes cut(raw.begin(), raw.begin() + static_cast<long>(n));
    EXPECT_THROW(Compression::ByteArrayToObject<std::vector<JoinMessage>>(cut),
                 Compression::FormatError)
        << "prefix " << n;
  }
  for (std::size_t i = 0; i < raw.size(); ++i) {
    for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
      Bytes bad = raw;
      bad[i] ^= flip;
      // No throw is demanded, because a flip inside a number or a name can leave a readable
      // payload. An exception of a type other than std::runtime_error escapes and fails the test.
      try {
        Compression::ByteArrayToObject<std::vector<JoinMessage>>(bad);
      } catch (const std::runtime_error&) {
      }
    }
  }
}

TEST(Compression, TextHelpers) {
  std::string text = "Ten phases, four seats. Ten phases, four seats.";
  EXPECT_EQ(Compression::UnzipText(Compression::ZipText(text)), text);
  EXPECT_EQ(Compression::Decompress(Compression::Compress(text)), text);
  EXPECT_EQ(Compression::Decompress(Compression::Compress("")), "");
  EXPECT_THROW(Compression::Decompress("@@@@"), codec::CodecError);
  // Each byte gives two uppercase digits, so the leading zero of 0x00 is kept.
  EXPECT_EQ(Compression::ByteArrayToString({0x00, 0xAB, 0x7f}), "00AB7F");
  std::istringstream in(std::string(10000, 'x'));
  std::ostringstream out;
  Compression::CopyTo(in, out);
  EXPECT_EQ(out.str().size(), 10000u);
}

// Peers may run another build whose gzip writer sets header fields this one never writes.
TEST(Compression, ReadsTheGzipOfAnotherWriter) {
  const Bytes fromGzipTool = {
      0x1f, 0x8b, 0x08, 0x08, 0xab, 0xd7, 0x31, 0x6b, 0x02, 0x03, 0x70, 0x68, 0x61, 0x73, 0x65,
      0x73, 0x2e, 0x74, 0x78, 0x74, 0x00, 0x0b, 0x49, 0xcd, 0x53, 0x28, 0xc8, 0x48, 0x2c, 0x4e,
      0x2d, 0xd6, 0x51, 0x48, 0xcb, 0x2f, 0x2d, 0x52, 0x28, 0x4e, 0x4d, 0x2c, 0x29, 0xd6, 0x53,
      0x08, 0xc1, 0x2e, 0x0e, 0x00, 0x0e, 0x09, 0xca, 0xe5, 0x2f, 0x00, 0x00, 0x00};
  EXPECT_EQ(Compression::UnzipText(fromGzipTool),
            "Ten phases, four seats. Ten phases, four seats.");
  Bytes wrongSize = fromGzipTool;
  // Gzip ends with a CRC-32 and then the length, both low byte first. A 1 in the last byte raises
  // the stated length by 16777216.
  wrongSize.back() = 1;
  Bytes wrongCrc = fromGzipTool;
  // Eight from the end is the first byte of the CRC; the xor is sure to change it.
  wrongCrc[wrongCrc.size() - 8] ^= 1;
  EXPECT_THROW(Compression::UnzipText(wrongSize), Compression::FormatError);
  EXPECT_THROW(Compression::UnzipText(wrongCrc), Compression::FormatError);
}

}  // namespace

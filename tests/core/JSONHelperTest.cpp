/*
 * Checks that records describing themselves through a static Fields function turn into exact JSON
 * text and back, and that bad input is refused with the path of the field at fault. The sample
 * types cover nesting, inheritance, pointers, lists and enums; MakeSeat fills one record that the
 * writing and round trip tests share. A last test covers saving and loading text files in the data
 * folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/JSONHelper.h"

namespace {

// Blue is 3 rather than 1, so writing a member's position instead of its value would show in the
// expected text.
enum class Colour : int { Red = 0, Blue = 3 };

struct Leaf {
  int _id = 0;
  Colour _colour = Colour::Red;
  // Self is a template parameter so that one field list can serve both a const record being
  // written and a mutable one being filled.
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("_id", self._id);
    v("_colour", self._colour);
  }
};

struct Base {
  std::string name = "Player";
  bool _ready = false;
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("name", self.name);
    v("_ready", self._ready);
  }
};

struct Seat : Base {
  float timer = 0;
  std::shared_ptr<Leaf> _last;
  std::vector<std::shared_ptr<Leaf>> hand;
  std::vector<int> scores;
  Leaf pinned;
  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    // Runs first so that the base fields lead the output. Self is deduced as Seat here, and the
    // inherited members are reached through it.
    Base::Fields(self, v);
    v("timer", self.timer);
    v("_last", self._last);
    v("hand", self.hand);
    v("scores", self.scores);
    v("pinned", self.pinned);
  }
};

// _last is left null on purpose, and the name holds a non-ASCII letter, quotes and a line break to
// exercise escaping.
Seat MakeSeat() {
  Seat s;
  s.name = "Zoë \"Z\"\n";
  s._ready = true;
  s.timer = 0.1f;
  s.hand = {std::make_shared<Leaf>(Leaf{7, Colour::Blue}),
            std::make_shared<Leaf>(Leaf{8, Colour::Red})};
  s.scores = {-1, 2};
  s.pinned = Leaf{9, Colour::Blue};
  return s;
}

// Compares the whole text, so field order and number format are part of the contract. The null
// _last is written as an object with default values, not as null, and 0.1f appears as 0.1 without
// the extra digits of its double value.
TEST(JSONHelper, WritesFieldsInOrderBaseFirstByteForByte) {
  EXPECT_EQ(JSONHelper::SerializeJSON(MakeSeat()),
            "{\"name\":\"Zoë \\\"Z\\\"\\n\",\"_ready\":true,\"timer\":0.1,"
            "\"_last\":{\"_id\":0,\"_colour\":0},"
            "\"hand\":[{\"_id\":7,\"_colour\":3},{\"_id\":8,\"_colour\":0}],"
            "\"scores\":[-1,2],\"pinned\":{\"_id\":9,\"_colour\":3}}");
}

TEST(JSONHelper, RoundTripsAndToleratesMissingAndUnknownKeys) {
  Seat back = JSONHelper::DeSerializeJSON<Seat>(JSONHelper::SerializeJSON(MakeSeat()));
  // Seat has no equality operator, so the texts are compared. They match although _last was null
  // before and is read back from a default object.
  EXPECT_EQ(JSONHelper::SerializeJSON(back), JSONHelper::SerializeJSON(MakeSeat()));
  ASSERT_EQ(back.hand.size(), 2u);
  EXPECT_EQ(back.hand[0]->_colour, Colour::Blue);

  // Absent keys keep the defaults of the struct and the unknown "extra" is passed over, while an
  // explicit null does give a null pointer.
  Seat partial = JSONHelper::DeSerializeJSON<Seat>("{\"timer\":2.5,\"extra\":[1],\"_last\":null}");
  EXPECT_EQ(partial.name, "Player");
  EXPECT_FLOAT_EQ(partial.timer, 2.5f);
  EXPECT_EQ(partial._last, nullptr);
  EXPECT_TRUE(partial.hand.empty());
}

TEST(JSONHelper, RejectsWrongTypesNamingTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Conversions are strict: 1 is no bool, "1" no float, 1.5 no int. 4294967296 is 2^32, which
  // would become 0 if it were cut down to 32 bits. Errors inside lists carry the index, as in
  // hand[0]._id.
  const Case cases[] = {
      {"{\"_ready\":1}", "_ready"},
      {"{\"timer\":\"1\"}", "timer"},
      {"{\"hand\":{}}", "hand"},
      {"{\"hand\":[{\"_id\":1.5}]}", "hand[0]._id"},
      {"{\"hand\":[{\"_id\":4294967296}]}", "hand[0]._id"},
      {"{\"pinned\":{\"_colour\":true}}", "pinned._colour"},
      {"{\"name\":5}", "name"},
      {"[]", "(record)"},
      {"{\"name\":", "not JSON"},
      {"", "not JSON"},
  };
  for (const auto& c : cases) {
    try {
      JSONHelper::DeSerializeJSON<Seat>(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const JSONHelper::JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace

#include "core/TempFolder.h"
#include "platform/storage/DataFolder.h"

namespace {

TEST(JSONHelper, TextFilesInTheDataFolder) {
  TempFolder dir;
  platform::storage::SetDataFolder(dir.path());
  // A file that does not exist reads as empty text and does not throw.
  EXPECT_EQ(JSONHelper::LoadJSON("absent"), "");
  JSONHelper::SaveJSON("achievements", "{\"a\":1}");
  EXPECT_EQ(JSONHelper::path, dir.path() + "/achievements.json");
  EXPECT_EQ(JSONHelper::LoadJSON("achievements"), "{\"a\":1}");
  // The folder setting outlives this test while dir is deleted at its end, so it must stop
  // pointing there.
  platform::storage::SetDataFolder("");
}

}  // namespace

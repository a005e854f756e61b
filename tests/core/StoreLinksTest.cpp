/*
 * Checks how store links are put together from a configured address and an id, and that unusable
 * input gives an empty string instead of a link. Set installs the settings for the whole process,
 * Parse reads them from JSON, and AppPage and DeveloperPage build the links.
 */
#include <gtest/gtest.h>

#include "core/StoreLinks.h"

namespace {

struct StoreLinksTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so the address is set again even after a test
  // has replaced it.
  StoreLinksTest() { StoreLinks::Set({"https://store.example/", "", ""}); }
};

TEST_F(StoreLinksTest, OnlyAStrictPackageIdMakesAnAppPage) {
  struct Case {
    const char* id;
    bool ok;
  };
  // An id needs at least two parts joined by single dots, and a part may not start with a digit,
  // as "com.1x" shows. Underscores and later digits pass, while slashes, spaces, "&" and non-ASCII
  // bytes do not.
  for (Case c :
       {Case{"com.velmora.cards", true}, Case{"org.a1.b_2", true}, Case{"single", false},
        Case{"", false}, Case{"com..x", false}, Case{".com.x", false}, Case{"com.x.", false},
        Case{"com.1x", false}, Case{"../../etc/passwd", false}, Case{"com.x/../y", false},
        Case{"com.x&id=evil", false}, Case{"com.x y", false}, Case{"com.caf\xc3\xa9", false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(StoreLinks::IsPackageId(c.id), c.ok);
    EXPECT_EQ(StoreLinks::AppPage(c.id),
              c.ok ? std::string("https://store.example/store/apps/details?id=") + c.id : "");
  }
  // Well formed, but 152 characters long, so it is refused for its length alone.
  EXPECT_FALSE(StoreLinks::IsPackageId("a." + std::string(150, 'b')));
}

TEST_F(StoreLinksTest, DeveloperPagesTakeTheirFormAndASafeId) {
  EXPECT_EQ(StoreLinks::DeveloperPage(BaseGoogleLink::developer, "Velmora Games"),
            "https://store.example/store/apps/developer?id=Velmora+Games");
  EXPECT_EQ(StoreLinks::DeveloperPage(BaseGoogleLink::dev, "123456"),
            "https://store.example/store/apps/dev?id=123456");
  // A space is encoded as "+", but "&" and "=" make the id invalid, as they could add a parameter
  // to the query.
  EXPECT_EQ(StoreLinks::DeveloperPage(BaseGoogleLink::dev, "a&b=c"), "");
  EXPECT_EQ(StoreLinks::DeveloperPage(BaseGoogleLink::dev, ""), "");
}

TEST_F(StoreLinksTest, SettingsThatAreNotWebAddressesReadEmpty) {
  // Fields are judged one by one: the good address is kept and gains a final slash, while the file
  // address and the number read as empty without spoiling it.
  const auto s = StoreLinks::Parse(
      R"({"storeAddress": "https://shop.example", "moreGamesList": "file:///etc/passwd",
          "moreGamesSettings": 7})");
  EXPECT_EQ(s.storeAddress, "https://shop.example/");
  EXPECT_EQ(s.moreGamesList, "");
  EXPECT_EQ(s.moreGamesSettings, "");
  EXPECT_EQ(StoreLinks::Parse("not json").storeAddress, "");
  // Set applies the same test as Parse, so even a valid package id gives no link here.
  StoreLinks::Set({"javascript:alert(1)", "", ""});
  EXPECT_EQ(StoreLinks::AppPage("com.velmora.cards"), "");
}

}  // namespace

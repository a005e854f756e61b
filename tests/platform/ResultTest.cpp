/*
 * Shows that a result holds either a value or an error, using two small functions that succeed or
 * fail on demand. The cases cover plain, void and move-only values, and an error type with a field
 * of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Result.h"

namespace {

platform::Result<int> Half(int n) {
  if (n % 2 != 0) return platform::Result<int>::Fail(22, "odd");
  return n / 2;
}

platform::Result<void> Check(bool good) {
  if (!good) return platform::Error{7, "bad"};
  return platform::Ok();
}

}  // namespace

TEST(ResultTest, CarriesAValueOrAnError) {
  auto good = Half(8);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.value_or(-1), 4);

  auto bad = Half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, 22);
  EXPECT_EQ(bad.error().message, "odd");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(ResultTest, VoidResultsAndMoveOnlyValues) {
  EXPECT_TRUE(Check(true).ok());
  auto bad = Check(false);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().code, 7);

  platform::Result<std::unique_ptr<std::string>> owned = std::make_unique<std::string>("x");
  // Calling value() on an rvalue moves the pointer out; a unique_ptr cannot be copied.
  std::unique_ptr<std::string> taken = std::move(owned).value();
  EXPECT_EQ(*taken, "x");
}

namespace {
struct NamedError : platform::Error {
  std::string name;
};
}  // namespace

TEST(ResultTest, ARicherErrorTypeKeepsItsDetail) {
  platform::Result<int, NamedError> bad = platform::Result<int, NamedError>::Fail(3, "late");
  EXPECT_EQ(bad.error().code, 3);
  EXPECT_EQ(bad.error().message, "late");
  NamedError named;
  named.name = "Late";
  // Fail takes just a code and a message, so an extra detail such as name travels by converting
  // the whole error object.
  platform::Result<void, NamedError> done = named;
  EXPECT_FALSE(done.ok());
  const platform::Error& plain = done.error();
  // The code was not set on named, so the default of the base Error shows.
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(done.error().name, "Late");
  EXPECT_TRUE((platform::Result<void, NamedError>{}).ok());
}

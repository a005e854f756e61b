/*
 * Reads text columns as strings or integers, and gives connections without their own pipeline one
 * that runs statements singly in a transaction.
 */
#include "server/store/Sql.h"

#include <charconv>

namespace server::store {

const std::string& SqlRow::Text(std::size_t i) const {
  static const std::string empty;
  const auto& c = columns.at(i);
  return c ? *c : empty;
}

std::int64_t SqlRow::Int(std::size_t i) const {
  const auto& c = columns.at(i);
  if (!c) return 0;
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(c->data(), c->data() + c->size(), v);
  // from_chars stops quietly at the first odd character, so "12a" parses as 12 and only the end
  // check refuses it.
  if (ec != std::errc() || p != c->data() + c->size())
    throw StoreError("not an integer column: " + *c);
  return v;
}

std::vector<SqlRows> SqlConnection::Pipeline(const std::vector<SqlRun>& runs) {
  return InTransaction(*this, [&](SqlConnection& c) {
    std::vector<SqlRows> out;
    out.reserve(runs.size());
    for (const auto& run : runs) out.push_back(c.Query(*run.sql, run.params));
    return out;
  });
}

}  // namespace server::store

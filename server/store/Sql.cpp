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
  if (ec != std::errc() || p != c->data() + c->size())
    throw StoreError("not an integer column: " + *c);
  return v;
}

std::vector<SqlRows> SqlConnection::Pipeline(const std::string& sql,
                                             const std::vector<SqlParams>& each) {
  return InTransaction(*this, [&](SqlConnection& c) {
    std::vector<SqlRows> out;
    out.reserve(each.size());
    for (const auto& params : each) out.push_back(c.Query(sql, params));
    return out;
  });
}

}  // namespace server::store

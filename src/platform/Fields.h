#pragma once

#include <utility>

namespace platform {

// A record lists the fields it serializes once, in declared order, base-class fields first:
//
//   struct Card {
//     template <class Self, class V>
//     static void Fields(Self& self, V& v) {
//       v("_cardId", self._cardId);
//       v("_cardRank", self._cardRank);
//     }
//   };
//   struct Derived : Base {
//     template <class Self, class V>
//     static void Fields(Self& self, V& v) {
//       Base::Fields(self, v);
//       v("extra", self.extra);
//     }
//   };
//
// Self is T or const T, so the same list drives every writer and reader (JSON, the binary
// payloads, the save). No record has serialization code of its own.
namespace detail {
struct NullFieldVisitor {
  template <class M>
  void operator()(const char*, M&) {}
};
}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::NullFieldVisitor& v) {
  T::Fields(t, v);
};

// Calls fn(name, member) for every field of a record, in order.
template <Record T, class Fn>
void ForEachField(T& record, Fn&& fn) {
  T::Fields(record, fn);
}

}  // namespace platform

#pragma once

namespace Velmora {

// The offline save keeps a different field list of a few records than their JSON does. While a
// scope is alive those records list their save fields, so the one JSON writer and reader serve
// both.
class SaveListScope {
 public:
  SaveListScope() { ++_depth; }
  ~SaveListScope() { --_depth; }
  SaveListScope(const SaveListScope&) = delete;
  SaveListScope& operator=(const SaveListScope&) = delete;
  static bool Active() { return _depth > 0; }

 private:
  inline static thread_local int _depth = 0;
};

}  // namespace Velmora

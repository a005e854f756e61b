/*
 * Keeps one plain, non-owning pointer to the installed runtime; Install swaps it and hands back
 * the old one, so that nested installs can be undone.
 */
#include "platform/Runtime.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Runtime* g_current = nullptr;
}

Runtime& Runtime::Current() {
  if (!g_current) {
    std::fputs("fatal: no platform::Runtime installed\n", stderr);
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::TryCurrent() {
  return g_current;
}

Runtime* Runtime::Install(Runtime* rt) {
  Runtime* previous = g_current;
  g_current = rt;
  return previous;
}

}  // namespace platform

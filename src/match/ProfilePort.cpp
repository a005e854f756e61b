#include "match/ProfilePort.h"

#include "platform/Runtime.h"

namespace Velmora {

namespace {
const char* const kComputerNames[] = {"Ava", "Leo", "Mia", "Noah", "Zoe", "Finn", "Ivy", "Max"};
}

PlayerProfileCC ProfilePort::LocalProfileCard() {
  return PlayerProfileCC("Player", "", 0, "", 0);
}

PlayerProfileCC ProfilePort::RandomComputerProfile(bool /*forOnline*/) {
  // Walks the pool from a random start so that the seats of one match differ.
  constexpr int count = sizeof(kComputerNames) / sizeof(kComputerNames[0]);
  if (_nextName < 0) _nextName = platform::CurrentRandom().Range(0, count);
  int pick = _nextName;
  _nextName = (_nextName + 1) % count;
  return PlayerProfileCC(kComputerNames[pick], "", pick, "", 0);
}

}  // namespace Velmora

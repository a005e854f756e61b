/*
 * Makes room names from random symbols, with the seat count or the mode and time added.
 */
#include "online/RoomCodes.h"

#include <ctime>

#include "platform/SecureRandom.h"

namespace Velmora {

namespace {
constexpr char kSymbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Leaves out the literal's closing zero: 37 - 1 = 36 symbols.
constexpr unsigned kSymbolCount = sizeof kSymbols - 1;
}  // namespace

std::string RandomSymbols(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kSymbols[platform::SecureRandomBelow(kSymbolCount)];
  return out;
}

std::string NewPrivateRoomCode(int maxPlayers) {
  // For four seats, A7K becomes A7K4.
  return RandomSymbols(3) + std::to_string(maxPlayers);
}

std::string NewRandomRoomName(const std::string& playModeName) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The time takes 8 characters and a closing zero.
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  return playModeName + clock + "-" + RandomSymbols(6);
}

}  // namespace Velmora

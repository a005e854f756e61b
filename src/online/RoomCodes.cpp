#include "online/RoomCodes.h"

#include <openssl/rand.h>

#include <ctime>
#include <stdexcept>

namespace Velmora {

namespace {
constexpr char kSymbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr unsigned kSymbolCount = sizeof kSymbols - 1;
// Bytes at or above this would favour the first symbols; they are drawn again.
constexpr unsigned kUnbiasedLimit = 256 - 256 % kSymbolCount;
}  // namespace

std::string RandomSymbols(int n) {
  std::string out;
  while (static_cast<int>(out.size()) < n) {
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("no random source for a room code");
    if (byte < kUnbiasedLimit) out += kSymbols[byte % kSymbolCount];
  }
  return out;
}

std::string NewPrivateRoomCode(int maxPlayers) {
  return RandomSymbols(3) + std::to_string(maxPlayers);
}

std::string NewRandomRoomName(const std::string& playModeName) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  return playModeName + clock + "-" + RandomSymbols(6);
}

}  // namespace Velmora

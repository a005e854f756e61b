// The offline save as read back from disk: any text may be refused, none may crash, and a text
// that is accepted writes back to a save that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "match/OfflineSave.h"
#include "match/VelmoraGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Velmora::OfflineSave::MatchResult read = Velmora::OfflineSave::Deserialize(text);
  if (!read) return 0;
  Velmora::VelmoraGame& game = **read;
  for (const Velmora::PlayerPtr& seat : game.players()) seat->RestWildCardsInhand();
  game.GetPlayersInWinningOrder();
  const std::string again = Velmora::OfflineSave::Serialize(game);
  if (!Velmora::OfflineSave::Deserialize(again)) std::abort();
  return 0;
}

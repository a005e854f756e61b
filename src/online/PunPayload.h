#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/JSONHelper.h"
#include "match/Deck.h"
#include "match/RoomPort.h"
#include "match/VelmoraGame.h"
#include "online/PunRecords.h"
#include "platform/Result.h"

namespace Velmora {

// What each event code carries inside the payload wrapper.
enum class PayloadKind { None, Int, Bool, Json, Roster, Ignored };
PayloadKind KindOf(std::uint8_t code);

using GamePtr = std::shared_ptr<VelmoraGame>;
using DeckPtr = std::shared_ptr<Deck>;
using Roster = std::vector<PUNOnJoinGameMessage>;

// The content of one event, read into the record its code names. A match record that arrives
// empty (a rejoin answered without a match) is a null GamePtr.
using PunPayload =
    std::variant<std::monostate, int, bool, PUNOnJoinGameMessage, GamePtr, OnLineFriendAddedMessage,
                 DeckPtr, PUNMoveMessage, PUNBuildPilesSyncMessage, CardsAddedToHand, Roster,
                 PlayerPtr, CardPtr, PUNOnOpponentHit, PUNOnHitWithSkipCard>;

struct PunEvent {
  std::uint8_t code = 0;
  int sender = 0;  // actor number, as the server stamped it
  PunPayload payload;
  int master = 0;  // the room's master when the event arrived

  PunEvents event() const { return static_cast<PunEvents>(code); }
  template <class T>
  const T* As() const {
    return std::get_if<T>(&payload);
  }
};

// Unwraps and reads one event as it came from the room. Fails, changing nothing, for content
// that is missing, of the wrong kind, not readable or not a record of the code's type.
platform::Result<PunEvent> DecodeEvent(std::uint8_t code, const std::optional<std::string>& content,
                                       int sender);

// The wrapped content of an event, as RoomClient sends it.
std::string EncodeInt(int value);
std::string EncodeBool(bool value);
std::string EncodeJson(std::string_view json);
std::string EncodeRoster(const Roster& roster);
template <platform::Record R>
std::string EncodeRecord(const R& record) {
  return EncodeJson(JSONHelper::SerializeJSON(record));
}

}  // namespace Velmora

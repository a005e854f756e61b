/*
 * Translates between the zipped content of a room event and a typed value. On the way in,
 * DecodeEvent asks KindOf what the code carries, ReadContent unzips that type, and for JSON kinds
 * ReadJson picks the record. On the way out, the Encode functions zip the same types in reverse.
 * The two switches must agree: a code listed as Json in KindOf also needs its case in ReadJson.
 */
#include "online/PunPayload.h"

#include "core/Compression.h"
#include "match/Text.h"

namespace Velmora {

namespace {

using Bytes = Compression::Bytes;

Bytes ToBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}
// The string is a container for raw bytes, not text; building it from iterators keeps zero bytes
// that a C string would stop at.
std::string FromBytes(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

template <class T>
T Unwrap(const std::string& content) {
  return Compression::Unzip<T>(ToBytes(content));
}

template <class T>
PunPayload ReadRecord(const std::string& json) {
  return JSONHelper::DeSerializeJSON<T>(json);
}
template <class T>
PunPayload ReadShared(const std::string& json) {
  return JSONHelper::DeSerializeJSONShared<T>(json);
}

PunPayload ReadJson(PunEvents code, const std::string& json) {
  switch (code) {
    case PunEvents::SEND_LOCAL_PLAYER_PROFILE_TO_MC:
      return ReadRecord<PUNOnJoinGameMessage>(json);
    case PunEvents::SEND_GAME_INSTANCE:
    case PunEvents::SEND_NEW_GAME_PHASE:
      return ReadShared<VelmoraGame>(json);
    // An empty text gives a null GamePtr, not monostate. As<GamePtr>() therefore finds an entry,
    // and the pointer inside it needs a test of its own.
    case PunEvents::ON_MC_SENDS_LATEST_INSTANCE:
      // The master answers with an empty text when it has no match.
      return json.empty() ? PunPayload(GamePtr()) : ReadShared<VelmoraGame>(json);
    case PunEvents::ADDED_AS_FRIEND:
      return ReadRecord<OnLineFriendAddedMessage>(json);
    case PunEvents::SYNC_DECK:
      return ReadShared<Deck>(json);
    case PunEvents::ON_VALID_DROP:
      return ReadRecord<PUNMoveMessage>(json);
    case PunEvents::SYNC_BUILD_PILES:
      return ReadRecord<PUNBuildPilesSyncMessage>(json);
    case PunEvents::ON_CARD_ADDED_TO_HAND:
      return ReadRecord<CardsAddedToHand>(json);
    case PunEvents::ON_PLAYER_COMPLETED_PHASE:
    case PunEvents::ON_PLAYER_COMPLETED_HAND:
      return ReadShared<Player>(json);
    case PunEvents::ON_CREATE_TOP_DECK_CARD:
      return ReadShared<Card>(json);
    case PunEvents::ON_LOCALPLAYER_HIT_OPP:
      return ReadRecord<PUNOnOpponentHit>(json);
    case PunEvents::ON_HIT_WITH_SKIP:
      return ReadRecord<PUNOnHitWithSkipCard>(json);
    default:
      break;
  }
  // Reached when KindOf calls a code Json and no case above reads it. DecodeEvent catches this and
  // returns it as an error, so the event fails and the client keeps running.
  throw std::logic_error("no record for a JSON event");
}

PunPayload ReadContent(PunEvents code, PayloadKind kind, const std::string& content) {
  switch (kind) {
    case PayloadKind::Int:
      return Unwrap<int>(content);
    case PayloadKind::Bool:
      return Unwrap<bool>(content);
    case PayloadKind::Json:
      // Two layers come off here: the zip yields a string, and that string is the JSON text. A
      // roster has no JSON layer and is unzipped straight into its records.
      return ReadJson(code, Unwrap<std::string>(content));
    case PayloadKind::Roster:
      return Unwrap<Roster>(content);
    case PayloadKind::None:
    case PayloadKind::Ignored:
      break;
  }
  return std::monostate{};
}

}  // namespace

PayloadKind KindOf(std::uint8_t code) {
  using E = PunEvents;
  // There is no default label, so a compiler that checks enum switches can point out a new code
  // left out here. A byte that matches no case falls through to Ignored.
  switch (static_cast<E>(code)) {
    case E::START_GAME:
    case E::ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE:
      return PayloadKind::None;
    case E::SET_TURN:
    case E::ON_MY_TURN_BEGIN:
    case E::ON_MY_TURN_END:
    case E::ON_CARD_ADDED_TO_STOCK_PILE:
    case E::ON_BUILD_PILE_COMPLETE:
    case E::ON_LOCALPL_PLAYER_DECK_TAP:
    case E::ON_LOCALPL_PLAYER_DISCARDPILE_TAP:
    case E::ON_TURN_SET_TO_SKIP_PLAYER:
    case E::ON_PLAYER_RECONNECTED:
    case E::ON_MC_SENDS_CURRENT_PLAYER_DATA:
      return PayloadKind::Int;
    case E::ON_PLAYER_PAUSED:
    case E::ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE:
      return PayloadKind::Bool;
    case E::SEND_PLAYER_PROFILES:
      return PayloadKind::Roster;
    case E::SEND_LOCAL_PLAYER_PROFILE_TO_MC:
    case E::SEND_GAME_INSTANCE:
    case E::ADDED_AS_FRIEND:
    case E::SYNC_DECK:
    case E::ON_VALID_DROP:
    case E::SYNC_BUILD_PILES:
    case E::ON_CARD_ADDED_TO_HAND:
    case E::ON_PLAYER_COMPLETED_PHASE:
    case E::ON_PLAYER_COMPLETED_HAND:
    case E::ON_CREATE_TOP_DECK_CARD:
    case E::ON_LOCALPLAYER_HIT_OPP:
    case E::ON_HIT_WITH_SKIP:
    case E::ON_MC_SENDS_LATEST_INSTANCE:
    case E::SEND_NEW_GAME_PHASE:
      return PayloadKind::Json;
    case E::ON_SYNC_PLAYER:
    case E::ON_PLAYER_COMPLETED_SKIP_CIRCLE:
      break;
  }
  return PayloadKind::Ignored;
}

// Kinds without content are settled first, so they succeed with an empty payload even when content
// is absent. For the other kinds a missing content or an exception from the readers becomes an
// Error, so malformed input from the room doesn't throw into the caller. The master field stays 0
// and is for the caller to fill.
platform::Result<PunEvent> DecodeEvent(std::uint8_t code, const std::optional<std::string>& content,
                                       int sender) {
  PunEvent event{code, sender, std::monostate{}};
  const PayloadKind kind = KindOf(code);
  if (kind == PayloadKind::Ignored) return event;
  if (kind == PayloadKind::None) return event;  // content, if any, is not read
  if (!content)
    return platform::Error{0, Format("event {0} arrived without content", static_cast<int>(code))};
  try {
    event.payload = ReadContent(event.event(), kind, *content);
  } catch (const std::exception& e) {
    return platform::Error{
        0, Format("event {0} is unreadable: {1}", static_cast<int>(code), e.what())};
  }
  return event;
}

std::string EncodeInt(int value) {
  return FromBytes(Compression::Zip(value));
}
std::string EncodeBool(bool value) {
  return FromBytes(Compression::Zip(value));
}
std::string EncodeJson(std::string_view json) {
  // Copied into a std::string because that is the type ReadContent unzips for JSON kinds.
  return FromBytes(Compression::Zip(std::string(json)));
}
std::string EncodeRoster(const Roster& roster) {
  return FromBytes(Compression::Zip(roster));
}

}  // namespace Velmora

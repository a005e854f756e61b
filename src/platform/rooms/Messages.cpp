/*
 * Turns received bytes into a ClientMessage or ServerMessage by reading one tag byte and trying
 * the variant's alternatives in order until one carries that tag.
 */
#include "platform/rooms/Messages.h"

namespace platform::rooms {

namespace {

template <class Variant, std::size_t I = 0>
std::optional<Variant> DecodeAs(std::uint8_t tag, WireReader& reader) {
  if constexpr (I == std::variant_size_v<Variant>) {
    return std::nullopt;
  } else {
    using M = std::variant_alternative_t<I, Variant>;
    // Tag 5 passes over four client alternatives and stops at JoinRoom.
    if (tag != M::kTag) return DecodeAs<Variant, I + 1>(tag, reader);
    M message;
    M::Fields(message, reader);
    // Bytes left over fail the message just as a bad read does, so both ends must agree on the
    // exact field list.
    if (!reader.ok() || !reader.AtEnd()) return std::nullopt;
    return Variant(std::move(message));
  }
}

template <class Variant>
std::optional<Variant> Decode(std::string_view bytes) {
  WireReader reader(bytes);
  std::uint8_t tag = 0;
  reader.Get(tag);
  if (!reader.ok()) return std::nullopt;
  return DecodeAs<Variant>(tag, reader);
}

}  // namespace

std::optional<ClientMessage> DecodeClientMessage(std::string_view bytes) {
  return Decode<ClientMessage>(bytes);
}
std::optional<ServerMessage> DecodeServerMessage(std::string_view bytes) {
  return Decode<ServerMessage>(bytes);
}

}  // namespace platform::rooms

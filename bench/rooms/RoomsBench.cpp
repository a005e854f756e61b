// The server's cost per relayed event: decoding what a client sent, and fanning it out to a
// room of four.

#include <benchmark/benchmark.h>

#include "server/rooms/Room.h"

namespace {

namespace proto = platform::rooms;

// Stands in for a client's socket, so that the relay is measured without any network cost.
class NullConnection : public server::net::WebSocketConnection {
 public:
  // Touches the frame's bytes so the compiler can't discard them, and returns true so that the
  // send counts as successful.
  bool Send(const server::net::WsFrame& frame) override {
    benchmark::DoNotOptimize(frame.wire().data());
    return true;
  }
  void Close(server::net::CloseCode, std::string) override {}
  std::uint64_t id() const override { return 1; }
  const std::string& remoteAddress() const override { return _address; }

 private:
  std::string _address = "127.0.0.1";
};

std::string MovePayload() {
  return std::string(300, '\x5a');
}  // a gzip-wrapped move is about this size

void BM_DecodeRaiseEvent(benchmark::State& state) {
  // Encoded once, outside the loop. Its size, used for the throughput below, is the 300-byte
  // payload plus what the message format adds.
  const std::string bytes =
      proto::Encode(proto::RaiseEvent{8, MovePayload(), proto::Receivers::Others, {}, {}});
  for (auto _ : state) benchmark::DoNotOptimize(proto::DecodeClientMessage(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeRaiseEvent);

void BM_RelayToRoomOfFour(benchmark::State& state) {
  server::rooms::RoomConfig config;
  proto::RoomOptions options;
  server::rooms::Room room(1, "1\nr", "r", options, config, server::rooms::Clock::now());
  std::vector<std::shared_ptr<server::rooms::Peer>> peers;
  // Held from the first Admit through the whole loop, so the cost of taking the room's lock is not
  // part of the figure.
  std::lock_guard lock(room.mutex);
  for (int i = 0; i < 4; ++i) {
    peers.push_back(std::make_shared<server::rooms::Peer>(std::make_shared<NullConnection>(),
                                                          "u" + std::to_string(i), "1"));
    room.Admit(peers.back(), 0, proto::JoinKind::Join);
  }
  const proto::RaiseEvent event{8, MovePayload(), proto::Receivers::Others, {}, {}};
  // The sender is peers[0] and the event is for the others, so one iteration delivers to three
  // connections, not four.
  for (auto _ : state) room.Relay(*peers[0], event);
}
BENCHMARK(BM_RelayToRoomOfFour);

}  // namespace

/*
 * Runs each context on its own threads from Start until Stop.
 */
#include "server/net/IoThreads.h"

namespace server::net::detail {

IoThreads::IoThreads(unsigned contexts, unsigned threadsEach) : _threadsEach(threadsEach) {
  for (unsigned i = 0; i < contexts; ++i) {
    _contexts.push_back(std::make_unique<boost::asio::io_context>(static_cast<int>(threadsEach)));
  }
}

IoThreads::~IoThreads() {
  Stop();
}

void IoThreads::Start() {
  for (auto& c : _contexts) {
    // Without a guard, run() would return as soon as its context had no work, ending the thread.
    _guards.emplace_back(c->get_executor());
    for (unsigned t = 0; t < _threadsEach; ++t) _threads.emplace_back([&io = *c] { io.run(); });
  }
}

void IoThreads::Stop() {
  _guards.clear();
  // Must precede the joins, which wait for run() to return.
  for (auto& c : _contexts) c->stop();
  for (auto& t : _threads) t.join();
  _threads.clear();
}

}  // namespace server::net::detail

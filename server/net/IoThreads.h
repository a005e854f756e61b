#pragma once

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace server::net::detail {

// I/O contexts and the threads that run them: the event loops (one thread each, so what runs
// on one needs no lock against itself), or one context shared by a pool of workers.
class IoThreads {
 public:
  IoThreads(unsigned contexts, unsigned threadsEach);
  ~IoThreads();
  IoThreads(const IoThreads&) = delete;
  IoThreads& operator=(const IoThreads&) = delete;

  boost::asio::io_context& context(std::size_t i) { return *_contexts[i % _contexts.size()]; }
  std::size_t size() const { return _contexts.size(); }

  void Start();
  // Stops every context and joins its threads; what was queued is dropped. Idempotent.
  void Stop();

 private:
  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  unsigned _threadsEach;
  std::vector<std::unique_ptr<boost::asio::io_context>> _contexts;
  std::vector<std::optional<Guard>> _guards;
  std::vector<std::thread> _threads;
};

}  // namespace server::net::detail

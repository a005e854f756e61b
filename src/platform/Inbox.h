#pragma once

#include <functional>
#include <memory>

namespace platform {

class Scheduler;

// A receiver's mailbox on the main thread: other threads post calls into it, the main thread
// runs them in order when the scheduler steps (the frame loop) or when the receiver asks. The
// inbox is the receiver's lifetime token: own it as a member, and every call still waiting
// when the receiver goes is dropped, so a posted call may use the receiver freely.
//
// Declare the inbox before the members that own the posting threads, so those are joined
// before it goes.
class Inbox {
 public:
  // Delivery by the installed runtime's scheduler; having none is a programming error.
  Inbox();
  // Delivery by this scheduler, or only by Deliver() when it is null. The scheduler must
  // outlive the inbox.
  explicit Inbox(Scheduler* scheduler);
  // The receiver is gone: waiting calls are dropped, later posts too.
  ~Inbox();
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  struct State;

  // What a posting thread keeps. Copies are cheap and may outlive the inbox.
  class Sender {
   public:
    // Thread-safe. fn runs on the main thread unless the receiver is gone first; a post
    // after that is dropped on the posting thread.
    void Post(std::function<void()> fn) const;
    bool ReceiverAlive() const;

   private:
    friend class Inbox;
    explicit Sender(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
  };

  Sender sender() const { return Sender(_state); }
  // Thread-safe, as Sender::Post.
  void Post(std::function<void()> fn) const { sender().Post(std::move(fn)); }

  // Main thread: runs what has arrived so far, in order of posting. A call that throws is
  // logged and the rest still run; a call that ends the receiver drops the rest.
  void Deliver();

 private:
  std::shared_ptr<State> _state;
};

}  // namespace platform

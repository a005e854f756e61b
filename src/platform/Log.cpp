/*
 * Sends each log line through one mutex-guarded state that holds the level and the sink.
 * LogCapture borrows that state: it lowers the level, installs its own sink and puts both back
 * when destroyed, so nested captures must end in reverse order.
 */
#include "platform/Log.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace platform {

namespace {
struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  LogLevel minimum = LogLevel::Info;
};
LogState& State() {
  // Built on first use, so logging works even during static initialization.
  static LogState state;
  return state;
}
const char* Name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  // Held while the sink runs, so lines don't interleave. A sink must not call Log, since this
  // mutex isn't recursive.
  std::lock_guard lock(s.mutex);
  if (level < s.minimum) return;
  if (s.sink) {
    s.sink(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", Name(level), static_cast<int>(message.size()),
               message.data());
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

LogLevel Log::MinimumLevel() {
  std::lock_guard lock(State().mutex);
  return State().minimum;
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  std::swap(State().sink, sink);
  return sink;
}

LogCapture::LogCapture() : _previousLevel(Log::MinimumLevel()) {
  Log::SetMinimumLevel(LogLevel::Debug);
  _previous = Log::SetSink([this](LogLevel level, std::string_view m) {
    _text += Name(level);
    _text += ": ";
    _text += m;
    _text += '\n';
  });
}

LogCapture::~LogCapture() {
  // The sink goes first because it writes into this object's _text.
  Log::SetSink(std::move(_previous));
  Log::SetMinimumLevel(_previousLevel);
}

void RunLogged(std::string_view what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " failed with an unknown exception");
  }
}

}  // namespace platform

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The one log of the program. Lines go to standard error unless a sink is installed (tests
// capture them). Secrets never go through here.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
  static void Info(std::string_view m) { Write(LogLevel::Info, m); }
  static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
  static void Error(std::string_view m) { Write(LogLevel::Error, m); }

  // Lines below this level are dropped (default: Info).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  // Replaces the output; an empty sink restores standard error. Returns the previous sink.
  static Sink SetSink(Sink sink);
};

// Installs a sink that keeps every line for the lifetime of the object.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return _text; }
  bool Contains(std::string_view needle) const { return _text.find(needle) != std::string::npos; }

 private:
  std::string _text;
  Log::Sink _previous;
  LogLevel _previousLevel;
};

// Runs fn; an exception it throws is logged as "<what> failed: ..." and goes no further, so
// one failing call ends only itself.
void RunLogged(std::string_view what, const std::function<void()>& fn);

}  // namespace platform

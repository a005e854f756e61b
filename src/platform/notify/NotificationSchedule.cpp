/*
 * Keeps the reminders in a JSON file that several processes read and change. Read and Update both
 * take a FileLock and go through ReadUnlocked, which checks the size and shape of what it finds.
 * Update then hands the list to the caller's change and writes the whole list back while it still
 * holds the lock. A bad entry is dropped alone, while a file that is no JSON object is set aside
 * as a whole.
 */
#include "platform/notify/NotificationSchedule.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/KeptAside.h"

namespace platform {

namespace {

using nlohmann::json;
using State = ScheduledNotification::State;

// A handful of reminders is all the game ever keeps; anything bigger is not ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxEntries = 32;
constexpr std::size_t kMaxText = 1024;

// These names are part of the file's format: ParseState compares against them, so renaming one
// makes entries written earlier unreadable.
const char* StateName(State s) {
  switch (s) {
    case State::Scheduled:
      return "scheduled";
    case State::Shown:
      return "shown";
    case State::Opened:
      return "opened";
  }
  return "scheduled";
}

bool ParseState(const std::string& name, State& out) {
  for (State s : {State::Scheduled, State::Shown, State::Opened}) {
    if (name == StateName(s)) {
      out = s;
      return true;
    }
  }
  return false;
}

// The limit counts bytes, not characters. A missing, non-string or too long value fails the whole
// entry; out may already have changed by then.
bool Text(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= kMaxText;
}

bool Integer(const json& j, const char* key, std::int64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<std::int64_t>();
  return true;
}

bool ParseEntry(const json& j, ScheduledNotification& e) {
  if (!j.is_object()) return false;
  std::int64_t id = 0;
  std::string state;
  if (!Integer(j, "id", id) || id <= 0 || id > INT32_MAX) return false;
  e.id = static_cast<int>(id);
  if (!Integer(j, "due", e.due) || !Integer(j, "changed", e.changed)) return false;
  if (!Text(j, "title", e.title) || !Text(j, "message", e.message) || !Text(j, "icon", e.icon) ||
      !Text(j, "data", e.data) || !Text(j, "state", state) || !ParseState(state, e.state)) {
    return false;
  }
  // Unlike the other fields, a missing or non-boolean sound does not fail the entry; it reads as
  // false.
  auto sound = j.find("sound");
  e.sound = sound != j.end() && sound->is_boolean() && sound->get<bool>();
  return true;
}

NotificationList Parse(const std::string& text, bool& broken) {
  NotificationList list;
  // With exceptions off, malformed text gives a discarded value, which is no object and so counts
  // as broken.
  json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    broken = true;
    return list;
  }
  std::int64_t next = 1;
  if (Integer(doc, "nextId", next) && next > 0 && next < INT32_MAX)
    list.nextId = static_cast<int>(next);
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_array()) return list;
  for (const json& j : *entries) {
    ScheduledNotification e;
    if (list.entries.size() < kMaxEntries && ParseEntry(j, e)) {
      if (e.id >= list.nextId) list.nextId = e.id + 1;
      list.entries.push_back(std::move(e));
    } else {
      Log::Warning("notifications: an unreadable entry of the schedule was dropped");
    }
  }
  return list;
}

std::string Serialize(const NotificationList& list) {
  json entries = json::array();
  for (const auto& e : list.entries) {
    entries.push_back({{"id", e.id},
                       {"due", e.due},
                       {"title", e.title},
                       {"message", e.message},
                       {"icon", e.icon},
                       {"data", e.data},
                       {"sound", e.sound},
                       {"state", StateName(e.state)},
                       {"changed", e.changed}});
  }
  // nextId is stored beside the entries, so that an id is not given out again once its reminder
  // has been removed.
  return json{{"nextId", list.nextId}, {"entries", entries}}.dump(1);
}

// Holds an exclusive lock on path + ".lock" for its lifetime.
class FileLock {
 public:
  // The lock lies on a neighbouring file, so it works before the schedule itself exists. flock
  // waits here until another holder is done.
  explicit FileLock(const std::string& path)
      : _fd(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (_fd >= 0) ::flock(_fd, LOCK_EX);
  }
  ~FileLock() {
    if (_fd >= 0) ::close(_fd);  // closing drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return _fd >= 0; }

 private:
  int _fd;
};

NotificationList ReadUnlocked(const std::string& path) {
  std::string text;
  if (!storage::ReadFile(path, text)) return {};
  bool broken = text.size() > kMaxFileBytes;
  NotificationList list = broken ? NotificationList{} : Parse(text, broken);
  // Set aside because the next Update would otherwise write a new list over it.
  if (broken) storage::KeepAside(path, "the notification schedule could not be read");
  return list;
}

}  // namespace

// The pointer goes into entries and is good only until that vector changes.
ScheduledNotification* NotificationList::Find(int id) {
  for (auto& e : entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

NotificationSchedule::NotificationSchedule(std::string path) : _path(std::move(path)) {}

NotificationList NotificationSchedule::Read() const {
  FileLock lock(_path);
  return ReadUnlocked(_path);
}

// change runs with the lock held and must not call Read or Update on the same schedule: their
// flock on a second descriptor would wait for this one forever.
bool NotificationSchedule::Update(const std::function<void(NotificationList&)>& change) const {
  FileLock lock(_path);
  if (!lock.held()) {
    Log::Error("notifications: cannot lock the schedule " + _path);
    return false;
  }
  NotificationList list = ReadUnlocked(_path);
  change(list);
  // Trims from the front: of 33 entries the first is lost, so those added last at the back
  // survive.
  if (list.entries.size() > kMaxEntries) {
    list.entries.erase(list.entries.begin(),
                       list.entries.end() - static_cast<std::ptrdiff_t>(kMaxEntries));
  }
  return storage::WriteFileAtomically(_path, Serialize(list));
}

}  // namespace platform

#pragma once

#include <memory>
#include <string>

// A velmora backend with its push relay on a loopback port over a SQLite file of its own,
// inside this process: the same pieces velmora-server wires.
class LocalBackend {
 public:
  explicit LocalBackend(const std::string& storePath);
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  std::string address() const;
  // Moves an account's last login to `when` (seconds since the epoch), as an earlier login
  // would have left it.
  void SetLastLogin(const std::string& customId, long long when);

 private:
  struct Parts;
  std::unique_ptr<Parts> _parts;
};

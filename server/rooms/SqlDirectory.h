#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "server/rooms/RoomDirectory.h"
#include "server/store/Sql.h"

namespace server::rooms {

// The directory in the database all nodes share (PostgreSQL; SQLite serves the tests). A node
// is live while it beats; the rooms of a node that stopped beating are ignored at once and
// deleted a while later, and a node that stops withdraws its own. Changes are written in
// batches by Flush. Thread-safe.
class SqlDirectory : public RoomDirectory {
 public:
  struct Timing {
    std::int64_t liveMs = 10'000;    // a node unheard this long holds nothing
    std::int64_t forgetMs = 60'000;  // and its rooms are deleted after this long
  };
  using WallClock = std::function<std::int64_t()>;  // milliseconds since the epoch

  // url: where clients reach this node, asked when the node first registers (the port may be
  // known only once the listener runs).
  SqlDirectory(std::unique_ptr<store::SqlPool> pool, std::function<std::string()> url,
               Timing timing, WallClock clock = SystemMs);
  SqlDirectory(std::unique_ptr<store::SqlPool> pool, std::function<std::string()> url)
      : SqlDirectory(std::move(pool), std::move(url), Timing{}) {}
  // Withdraws the node and its rooms.
  ~SqlDirectory() override;

  bool Shared() const override { return true; }
  bool Claim(const RoomListing& room) override;
  std::optional<RoomLocation> Find(const std::string& version, const std::string& name) override;
  std::optional<RoomLocation> FindRandom(const std::string& version,
                                         const platform::rooms::Properties& expected,
                                         std::uint8_t maxPlayers) override;
  void Changed(const RoomListing& room) override;
  void Gone(const std::string& version, const std::string& name) override;

  // Periodic work: writes the changes told since the last call; tells the others this node
  // lives and forgets the nodes that died. Beat is true when the others had forgotten this
  // node: its rooms must be claimed again.
  void Flush();
  bool Beat();

  const std::string& nodeId() const { return _nodeId; }
  static std::int64_t SystemMs();

 private:
  using Batch = std::map<std::pair<std::string, std::string>, std::optional<RoomListing>>;
  void Register(store::SqlConnection& c);
  void WriteBatch(const Batch& batch);
  store::SqlPool::Lease Connection();

  std::unique_ptr<store::SqlPool> _pool;
  std::function<std::string()> _url;
  Timing _timing;
  WallClock _clock;
  const std::string _nodeId;

  std::mutex _mutex;
  bool _registered = false;
  // What Flush writes: a room's latest listing, or nothing when it went.
  Batch _pending;
};

}  // namespace server::rooms

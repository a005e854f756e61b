#pragma once

#include <optional>
#include <string>
#include <vector>

#include "account/CoinLedger.h"
#include "account/WriteQueue.h"

namespace account {

// The writes that wait for the backend, kept on disk so that a run which ends while the server
// is away loses none of them: the next run sends them after its login (to the same account
// only).
struct WriteJournal {
  std::string playerId;
  std::vector<UpdateUserData> userData;
  std::vector<UpdateUserData> statistics;
  std::vector<UpdateUserData> profile;
  std::vector<CoinChange> coins;

  bool empty() const {
    return userData.empty() && statistics.empty() && profile.empty() && coins.empty();
  }

  // Nothing for an absent file; a file that can't be read is kept aside and reads as nothing.
  static std::optional<WriteJournal> Load(const std::string& path);
  // Writes the file atomically, or removes it when there is nothing to keep.
  bool Save(const std::string& path) const;
};

}  // namespace account

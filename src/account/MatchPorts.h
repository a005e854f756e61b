#pragma once

namespace account {

// The match and the game scene reach the local profile through their ports (the local seat's
// card, the credits of a match, the balance and experience events); these install the
// profile's answers, and put the defaults back.
void InstallMatchPorts();
void RemoveMatchPorts();

}  // namespace account

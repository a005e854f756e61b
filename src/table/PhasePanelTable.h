#pragma once

namespace Velmora {

// What the phase-progress panel asks of the table around it: the cover behind the panel, and
// the local hand and the deck card laid out again before the first turn. The table view installs
// it (Port<PhasePanelTable>); by default nothing happens.
class PhasePanelTable {
 public:
  virtual ~PhasePanelTable() = default;
  virtual void ToggleSemiTransparentBlackoutScreen(bool /*show*/, float /*time*/) {}
  virtual void ReArrangeLocalPlayerhand() {}
  virtual void ResetTopDeckCard() {}
};

}  // namespace Velmora

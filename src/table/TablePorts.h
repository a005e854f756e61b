#pragma once

#include "match/ProfilePort.h"
#include "match/SoundPort.h"
#include "match/TableViewPort.h"
#include "table/PhasePanelTable.h"

namespace Velmora {

class GameAssetsReference;

// What the match reaches around it while a table is up: the computer names of the skin, the
// sound manager and the dialog overlay; and what the phase panel asks of the table. Installed by
// the table manager for its life; the local player's profile card stays with whoever provided it
// before.
class TablePorts {
 public:
  TablePorts(TableView& table, GameAssetsReference& assets);
  ~TablePorts();
  TablePorts(const TablePorts&) = delete;
  TablePorts& operator=(const TablePorts&) = delete;

 private:
  class Profiles : public ProfilePort {
   public:
    Profiles(GameAssetsReference& assets, ProfilePort* previous)
        : _assets(assets), _previous(previous) {}
    PlayerProfileCC LocalProfileCard() override;
    PlayerProfileCC RandomComputerProfile(bool forOnline) override;

   private:
    GameAssetsReference& _assets;
    ProfilePort* _previous;
  };
  class Sounds : public SoundPort {
   public:
    void PlayOneShot(AudioClips clip, float volume) override;
  };
  class Dialogs : public DialogPort {
   public:
    void ShowToastMessage(std::string_view text, float seconds) override;
    void HideLoadingScreen() override;
  };

  // Reaches the table through the table manager, which may outlive its table view.
  class PhasePanel : public PhasePanelTable {
   public:
    void ToggleSemiTransparentBlackoutScreen(bool show, float time) override;
    void ReArrangeLocalPlayerhand() override;
    void ResetTopDeckCard() override;
  };

  Profiles _profiles;
  Sounds _sounds;
  Dialogs _dialogs;
  PhasePanel _phasePanel;
  TableView* _previousTable;
  PhasePanelTable* _previousPhasePanel;
  ProfilePort* _previousProfiles;
  SoundPort* _previousSounds;
  DialogPort* _previousDialogs;
  bool _ownsSounds, _ownsDialogs;
};

}  // namespace Velmora

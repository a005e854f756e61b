/*
 * Puts the table's own ports in place of the installed ones and restores those on destruction. The
 * table view, phase panel and profile ports are replaced unconditionally, the sound and dialog
 * ports only where none was installed. The port objects are thin: they pass each call on to the
 * assets, the sound manager, the dialog box or the current table.
 */
#include "table/TablePorts.h"

#include "core/SoundManager.h"
#include "match/Port.h"
#include "table/GameAssetsReference.h"
#include "table/TableManager.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"
#include "ui/DialogBox.h"

namespace Velmora {

// Members are initialised in the order of their declaration, so _profiles reads the old profile
// port before its own is installed. The other way round it would find itself as the previous one,
// and LocalProfileCard would call itself without end.
TablePorts::TablePorts(TableView& table, GameAssetsReference& assets)
    : _profiles(assets, Port<ProfilePort>::IsInstalled() ? &Port<ProfilePort>::Get() : nullptr),
      _previousTable(Port<TableView>::Install(&table)),
      _previousPhasePanel(Port<PhasePanelTable>::Install(&_phasePanel)),
      _previousProfiles(Port<ProfilePort>::Install(&_profiles)),
      _previousSounds(nullptr),
      _previousDialogs(nullptr),
      // Sounds and dialogs installed by someone else (a test, a later layer) are kept.
      _ownsSounds(!Port<SoundPort>::IsInstalled()),
      _ownsDialogs(!Port<DialogPort>::IsInstalled()) {
  if (_ownsSounds) _previousSounds = Port<SoundPort>::Install(&_sounds);
  if (_ownsDialogs) _previousDialogs = Port<DialogPort>::Install(&_dialogs);
}

// Nested instances must go in reverse order of creation, as each puts back what it found.
TablePorts::~TablePorts() {
  Port<TableView>::Install(_previousTable);
  Port<PhasePanelTable>::Install(_previousPhasePanel);
  Port<ProfilePort>::Install(_previousProfiles);
  if (_ownsSounds) Port<SoundPort>::Install(_previousSounds);
  if (_ownsDialogs) Port<DialogPort>::Install(_previousDialogs);
}

PlayerProfileCC TablePorts::Profiles::LocalProfileCard() {
  // The qualified call runs the base class's default instead of dispatching back to this override.
  return _previous ? _previous->LocalProfileCard() : ProfilePort::LocalProfileCard();
}

PlayerProfileCC TablePorts::Profiles::RandomComputerProfile(bool forOnline) {
  return _assets.GetRandomAIProfile(forOnline);
}

void TablePorts::Sounds::PlayOneShot(AudioClips clip, float volume) {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShot(clip, volume);
}

void TablePorts::Dialogs::ShowToastMessage(std::string_view text, float seconds) {
  DialogBox::ShowToastMessage(std::string(text), seconds);
}

void TablePorts::Dialogs::HideLoadingScreen() {
  DialogBox::HideLoadingScreen();
}

namespace {
UIVelmoraGame* TableGame() {
  // Looked up at each call, so a table that has gone away turns the request into a no-op.
  return TableManager::instance ? TableManager::instance->uiGame.get() : nullptr;
}
}  // namespace

void TablePorts::PhasePanel::ToggleSemiTransparentBlackoutScreen(bool show, float time) {
  if (UIVelmoraGame* game = TableGame()) game->ToggleSemiTransparentBlackoutScreen(show, time);
}

void TablePorts::PhasePanel::ReArrangeLocalPlayerhand() {
  UIPlayer* seat = TableManager::instance ? TableManager::instance->localUIPlayer() : nullptr;
  if (seat) seat->ReArrangeLocalPlayerhand();
}

void TablePorts::PhasePanel::ResetTopDeckCard() {
  if (UIVelmoraGame* game = TableGame()) game->ResetTopDeckCard();
}

}  // namespace Velmora

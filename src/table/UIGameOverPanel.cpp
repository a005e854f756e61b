/*
 * Presents the end of a game: sounds and an animation for a win or a loss, then one row per
 * player. Init starts it all and PopulatePlayers fills the rows, with the local player on top
 * whatever his standing.
 */
#include "table/UIGameOverPanel.h"

#include "core/ExtensionUtils.h"
#include "core/SoundManager.h"
#include "match/Player.h"

namespace Velmora {

void UIGameOverPanel::Init(bool won, const std::vector<Player*>& winners,
                           const Player* localPlayer) {
  if (SoundManager* sound = SoundManager::instance.get()) {
    sound->PlayOneShot(won ? AudioClips::LevelWin : AudioClips::LevelLose, 0.3f);
    sound->PlayOneShot(won ? AudioClips::VoiceYouWon : AudioClips::VoiceYouLostTheGame, 1);
  }
  if (animController) animController->Play(won ? "you_win" : "you_lost");
  PopulatePlayers(winners, localPlayer);
}

void UIGameOverPanel::PopulatePlayers(const std::vector<Player*>& winners,
                                      const Player* localPlayer) {
  // Rows of an earlier result are hidden first, as this one may need fewer.
  HideRows();
  if (!localPlayer) return;
  ShowRow(0, *localPlayer, true);
  std::size_t row = 1;
  for (const Player* other : winners) {
    // The local player already has row 0. Winners A, local, B therefore give the rows local, A, B.
    if (!other || other->id() == localPlayer->id()) continue;
    ShowRow(row++, *other, false);
  }
}

void UIGameOverPanel::ShowRow(std::size_t index, const Player& player, bool isLocal) {
  // Players beyond the available rows are left out without an error.
  if (index >= players.size() || !players[index]) return;
  UIGameOverScreenPlayer* row = players[index];
  row->sceneObject()->SetActive(true);
  const PlayerProfileCC profile =
      player.playerProfile() ? *player.playerProfile()
                             : PlayerProfileCC(player.playerName(), "", player.avatarID(), "", 0);
  const int standing = player.winnerStanding();
  // Standings count from 0, so 0 is shown as first place and marks the winner. The local player is
  // never shown as an AI or a ghost.
  row->Populate(profile, ExtensionUtils::Ordinal(standing + 1), standing == 0, player.id(),
                isLocal ? false : player.isAI(), player.playerType(),
                isLocal ? false : player.lastGamesGhost(), standing, player.betAmount());
}

void UIGameOverPanel::HideRows() {
  for (UIGameOverScreenPlayer* row : players) {
    if (row) row->sceneObject()->SetActive(false);
  }
}

}  // namespace Velmora

/*
 * Fills the achievements window each time it is enabled. The panel joins the handler's definitions
 * with the player's progress into a fresh list of rows and passes it to the scroll view, whose
 * cells draw themselves in UpdateContent. When no rows come out, the player gets an alert instead,
 * and answering it closes the window.
 */
#include "account/UIAchievementsPanel.h"

#include <algorithm>

#include "account/AchievementsHandler.h"
#include "account/PlayFabManager.h"
#include "account/SocialArt.h"
#include "core/Game.h"
#include "ui/DialogBox.h"

namespace {

// Null both when there is no manager and when its achievements object is of another type; the
// panel then ends with an empty list.
AchievementsHandler* Handler() {
  PlayFabManager* m = PlayFabManager::instance.get();
  return m ? dynamic_cast<AchievementsHandler*>(m->achievements) : nullptr;
}

}  // namespace

// Cells are reused for other rows, so both icons are set either way and nothing of the previous
// row's state stays on.
void UIAchievementItem::UpdateContent(const AchievementItem& bound) {
  item = bound;
  const AchievementData& data = item.achievementData;
  if (nameLabel) nameLabel->text = item.achievementTitle;
  if (rewardLabel) rewardLabel->text = std::to_string(item.reward);
  if (icon) icon->text = account::AchievementGlyph(item.icon);
  if (completedTick) completedTick->SetActive(data.completed);
  if (achivementIcon) achivementIcon->SetActive(!data.completed);
  // 3 of 4 steps gives 0.75 and 5 of 4 is held at 1. A step count of zero gives 0 rather than a
  // division by zero.
  const float progress =
      data.stepsToComplete > 0
          ? std::clamp(static_cast<float>(data.completedSteps) / data.stepsToComplete, 0.0f, 1.0f)
          : 0.0f;
  // The right anchor is the filled share of the bar. A completed achievement fills it whatever its
  // step count says.
  if (slider) slider->SetAnchorMax({data.completed ? 1.0f : progress, 1});
  if (completedSteps) {
    completedSteps->text = data.completed ? Game::GetLocTxt(LKeys::COMPLETED)
                                          : std::to_string(data.completedSteps) + "/" +
                                                std::to_string(data.stepsToComplete);
  }
}

void UIAchievementsPanel::OnEnable() {
  achievements.clear();
  AchievementsHandler* handler = Handler();
  if (handler) {
    // Progress is matched by id: a stored list in another order, or shorter, shows right.
    for (const auto& definition : handler->achievements) {
      AchievementItem row{
          definition.completionReward, definition.icon, {}, definition.achievementTitle};
      if (const AchievementData* progress = handler->Progress(definition.achievementID)) {
        row.achievementData = *progress;
      } else {
        // Without stored progress the row still appears, at 0 of the definition's steps and not
        // completed.
        row.achievementData = {definition.achievementID, 0, definition.stepsToComplete, false};
      }
      achievements.push_back(std::move(row));
    }
  }
  if (!achievements.empty()) {
    if (achivementsPanelScrollView) achivementsPanelScrollView->CellData(achievements);
    return;
  }
  // The dialog can outlive this panel, so its callback holds a handle and checks it before closing
  // the window.
  platform::Handle<UIAchievementsPanel> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG),
                  Game::GetLocTxt(LKeys::OK), [self](bool, bool) {
                    if (self && self->achivementsWindow) {
                      self->achivementsWindow->CloseWindow(false);
                    }
                  });
}

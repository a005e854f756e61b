/*
 * Builds the standings shown at the end of a match: a banner above four rows for the players. The
 * panel component receives pointers to the row components and to the banner's clip player, so that
 * it can fill in texts and start animations later. The animations are functions of time stored
 * under names, each writing directly to the images, texts and transforms it captured. Nothing
 * plays while the panel is being built.
 */
#include <cmath>
#include <memory>

#include "platform/tween/ClipPlayer.h"
#include "platform/tween/Ease.h"
#include "table/GameSceneHud.h"
#include "table/HudParts.h"
#include "table/UIGameOverPanel.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

namespace {

// Rows are 78 + 10 = 88 apart, so their centres lie at 90, 2, -86 and -174.
constexpr int kRows = 4;
constexpr float kRowHeight = 78;
constexpr float kRowGap = 10;
constexpr float kFirstRowY = 90;

// The banner pops in and settles, in the colours of a win or of a loss.
std::shared_ptr<const platform::ClipAsset> BannerClip(RectTransform* banner, platform::Image* plate,
                                                      platform::Text* text) {
  // The step functions hold plain pointers to the banner's parts, so those parts must outlive the
  // clip. The words are kept as a pointer too, which works because both callers pass string
  // literals.
  auto sequence = [=](const char* words, Color color, Color ink) {
    return platform::ClipSequence{0.6f, [=](float t) {
                                    // The ease overshoots its end value before coming back to 1.
                                    // The cap at 1 keeps a step later than 0.6 seconds at the
                                    // final size.
                                    const float k = platform::Evaluate(platform::Ease::OutBack,
                                                                       std::min(t / 0.6f, 1.0f));
                                    banner->SetLocalScale({k, k, 1});
                                    // Colours and words are set on every step, so either clip
                                    // gives the full look whichever one played before.
                                    plate->color = color;
                                    text->color = ink;
                                    text->text = words;
                                  }};
  };
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)["you_win"] = sequence("YOU WIN!", kGold, kInk);
  (*clip)["you_lost"] = sequence("YOU LOST", Color::Hex(0x5b6a73), kPaper);
  return clip;
}

// A glow behind a winner's row: one bright pulse, then a slow breathing.
std::shared_ptr<const platform::ClipAsset> FlashClip(platform::Image* glow) {
  // The alpha of "win_once" falls from 1 to 0.5 over its half second. That of "win_loop" starts at
  // 0.25, peaks at 0.6 after 0.8 seconds and is back at 0.25 after 1.6, so repeats join without a
  // jump.
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)["win_once"] = {0.5f, [glow](float t) { glow->color = kGold.WithAlpha(1 - t); }};
  (*clip)["win_loop"] = {1.6f, [glow](float t) {
                           const float wave = 0.5f - 0.5f * std::cos(t / 1.6f * 6.2831853f);
                           glow->color = kGold.WithAlpha(0.25f + 0.35f * wave);
                         }};
  return clip;
}

UIGameOverScreenPlayer* BuildRow(RectTransform* card, int index) {
  const float y = kFirstRowY - static_cast<float>(index) * (kRowHeight + kRowGap);
  RectTransform* rt = Node("Row" + std::to_string(index), card, {680, kRowHeight}, {0, y});
  auto* row = rt->sceneObject()->AddComponent<UIGameOverScreenPlayer>();
  // The top row gets no glow, so no flash player is assigned to it here.
  if (index > 0) {
    // Created before the row's plate so that it lies behind it; being 20 wider and 14 higher, it
    // shows only as a rim.
    RectTransform* glowRect = Node("WinFlash", rt, {700, kRowHeight + 14});
    // Starts fully transparent, so it stays unseen until one of its clips runs.
    platform::Image* glow = Plate(glowRect, kGold.WithAlpha(0), 22);
    glow->raycastTarget = false;
    row->winFlashAnimation = glowRect->sceneObject()->AddComponent<platform::ClipPlayer>();
    row->winFlashAnimation->clip = FlashClip(glow);
  }
  Plate(Node("Plate", rt, {680, kRowHeight}), index == 0 ? Hud::kRowHighlight : Hud::kRowTint, 18)
      ->raycastTarget = false;
  row->standingLabel = Label("Place", rt, {90, kRowHeight}, {-285, 0}, 30, kInk, true);
  RectTransform* avatar = Node("Avatar", rt, {60, 60}, {-195, 0});
  row->profileImage = Hud::AvatarBadge(avatar, 60, index);
  row->nameLabel = Label("Name", rt, {280, kRowHeight}, {-10, 0}, 28, kInk, true);
  row->nameLabel->alignment = platform::TextAnchor::MiddleLeft;
  Hud::Coin(rt, 34, {190, 0});
  row->rewardLabel = Label("Reward", rt, {120, kRowHeight}, {280, 0}, 28, kInk, true);
  row->rewardLabel->alignment = platform::TextAnchor::MiddleLeft;
  return row;
}

}  // namespace

UIGameOverPanel* BuildGameOverPanel(RectTransform* parent) {
  RectTransform* root = Node("Standings", parent, {760, 470}, {0, 20});
  auto* panel = root->sceneObject()->AddComponent<UIGameOverPanel>();
  RectTransform* banner = Node("Banner", root, {420, 84}, {0, 190});
  platform::Image* ribbon = Plate(banner, kGold, 26, true);
  ribbon->raycastTarget = false;
  platform::Text* words = Label("Words", banner, {400, 84}, {}, 46, kPaper, true);
  panel->animController = banner->sceneObject()->AddComponent<platform::ClipPlayer>();
  panel->animController->clip = BannerClip(banner, ribbon, words);
  // The position in the list is the row's place from the top, so entry 0 is the highlighted row.
  for (int i = 0; i < kRows; ++i) panel->players.push_back(BuildRow(root, i));
  return panel;
}

}  // namespace Velmora

/*
 * Builds the title picture in code, from back to front, and ends with a status line that looks
 * after itself. That line's component shows the account at once if the session is logged in;
 * otherwise it starts a guest login and updates when the setup event arrives. The label is handed
 * over right after the component is added, and Start relies on it being set.
 */
#include "TitleCard.h"

#include <array>

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Logs in once per run and says how it went; the menu's login flow takes this over.
class AccountLine : public Component {
 public:
  Text* label = nullptr;

 protected:
  void Start() override {
    const GameData* data = GameSkinData::TryCurrentGameData();
    PlayFabManager* manager = PlayFabManager::instance.get();
    // In an offline build, or without a manager, the line stays empty. Absent game data doesn't
    // count as offline.
    if (!manager || (data && data->gameMode() == GameMode::Offline)) return;
    // Subscribed ahead of the early return, so a login made elsewhere later still updates the
    // line. The callback holds a bare this, which is why the subscription is a member and ends
    // with the component.
    _setup = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([this](bool) { Show(); });
    // Without internet no login is tried; Show then finds no session and writes the failure text.
    if (manager->loggedInToCurrentSession() || !Game::isConnectedToInternet()) return Show();
    label->text = Game::GetLocTxt(LKeys::LOGGINGIN);
    manager->Login(LoginType::Guest);
  }

 private:
  // Ignores the event's success flag and reads the session itself, so the direct call and the
  // event give the same result.
  void Show() {
    PlayFabManager* manager = PlayFabManager::instance.get();
    if (!manager || !manager->loggedInToCurrentSession()) {
      label->text = Game::GetLocTxt(LKeys::CONNECTFAILED);
      return;
    }
    // The player name is outside text, so the whole line goes through SetUntrustedText.
    label->SetUntrustedText(PlayerProfile::playerName() + "  ·  " +
                            std::to_string(PlayerProfile::totalCoins()) + " coins");
  }
  Subscription _setup;
};

RectTransform* Panel(const char* name, RectTransform* parent, Vector2 pos, Vector2 size) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}
}  // namespace

void BuildTitleCard(RectTransform& canvas) {
  auto* back = RectTransform::Create("Background", &canvas);
  back->Stretch();
  auto* felt = back->sceneObject()->AddComponent<Image>();
  felt->gradient = true;
  felt->color = Color::Hex(0x1f6b45);
  felt->gradientBottom = Color::Hex(0x0b2e1d);
  felt->raycastTarget = false;

  // A fan of four cards in the card colours behind the name.
  const std::array<Color, 4> colours = {Color::Hex(0xd93a3a), Color::Hex(0x2f7de1),
                                        Color::Hex(0x2fa84f), Color::Hex(0xf2b632)};
  for (int i = 0; i < 4; ++i) {
    // Centres the fan on 1.5, the middle of 0 to 3: the cards sit at x -105, -35, 35 and 105,
    // turned by 18, 6, -6 and -18 degrees.
    auto* card = Panel("Card", &canvas, {(i - 1.5f) * 70, 40}, {150, 220});
    card->SetLocalRotation((1.5f - i) * 12);
    auto* plate = card->sceneObject()->AddComponent<Image>();
    plate->shape = Image::Shape::Rounded;
    plate->cornerRadius = 16;
    plate->color = Color::Hex(0xfaf7f0);
    plate->shadow = true;
    plate->raycastTarget = false;
    // 24 units smaller than the plate both ways, which leaves a pale border of 12 on each side.
    auto* inner = Panel("Face", card, {0, 0}, {126, 196});
    auto* face = inner->sceneObject()->AddComponent<Image>();
    face->shape = Image::Shape::Rounded;
    face->cornerRadius = 12;
    face->color = colours[i];
    face->raycastTarget = false;
    auto* gem = Panel("Gem", inner, {0, 0}, {64, 64});
    // A quarter of a right angle's full turn isn't needed: 45 degrees stands the square on its
    // corner as a diamond.
    gem->SetLocalRotation(45);
    auto* gemImage = gem->sceneObject()->AddComponent<Image>();
    gemImage->shape = Image::Shape::Rounded;
    gemImage->cornerRadius = 10;
    gemImage->color = Color(1, 1, 1, 0.9f);
    gemImage->raycastTarget = false;
  }

  auto* title = Panel("Title", &canvas, {0, -150}, {900, 130});
  auto* text = title->sceneObject()->AddComponent<Text>();
  text->text = "Velmora";
  text->fontSize = 110;
  text->bold = true;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color::Hex(0xfff4d6);

  auto* line = Panel("Account", &canvas, {0, -250}, {900, 50});
  auto* status = line->sceneObject()->AddComponent<Text>();
  status->fontSize = 30;
  status->alignment = TextAnchor::MiddleCenter;
  status->color = Color::Hex(0xfff4d6, 0.85f);
  line->sceneObject()->AddComponent<AccountLine>()->label = status;
}

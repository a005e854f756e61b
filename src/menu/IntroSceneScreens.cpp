/*
 * Builds the splash, language, main menu and settings screens in code, as trees of widgets under a
 * given canvas. Each builder makes a UIScreen, adds its art, labels and buttons, and ends by
 * appending the screen to c.screens. Widgets that change later are stored in the controller's
 * fields, which is how the controller reaches them afterwards. Taps go the other way: the button
 * callbacks hold the controller by reference and call its methods, so it must still exist whenever
 * a button can be pressed. Animations are small functions of time that pose a widget and are
 * played by name.
 */
#include <array>

#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuWidgets.h"
#include "menu/TitleArt.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/tween/Ease.h"
#include "ui/UiParts.h"

namespace Velmora {

using namespace MenuWidgets;

namespace {

// Each language by its own name, in LanguageCode order.
constexpr std::array<const char*, 6> kLanguageNames = {
    "English", "Fran\u00e7ais", "Deutsch", "Espa\u00f1ol", "Italiano", "Portugu\u00eas"};

// Dark and a little over half opaque. The profile card and the coins pill share it, so the two
// bars at the top of the menu match.
constexpr Color kBar = Color::Hex(0x0d141a, 0.55f);

// Six language buttons in two rows of three, wired by the controller.
void LanguageGrid(RectTransform* parent, Vector2 at,
                  IntroScreenUIController::LanguageButtons& out) {
  // The slot number ties a button to its language, so out needs at least as many slots as
  // kLanguageNames has names, and a new name has to go in both places.
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    // The column runs -1, 0, 1 around at.x, and i / 3 is a whole-number division made before the
    // cast. For i = 4 the column is 1 - 1 = 0 and the row is 1, so the button stands at at.x, 96
    // below the first row: the middle of the second row.
    const Vector2 cell{at.x + (static_cast<float>(i % 3) - 1) * 280,
                       at.y - static_cast<float>(i / 3) * 96};
    platform::Text* label = nullptr;
    // No press action is passed here. Button hands its text back through the last argument, and
    // the label then gets the plain name instead of a localized key, so a player can find their
    // own language whichever one is in use.
    auto* button = Button(std::string("Lang_") + kLanguageNames[i], parent, {250, 72}, cell,
                          "Choice", {}, &label);
    label->text = kLanguageNames[i];
    label->fontSize = 28;
    out[i] = {button, label};
  }
}

// The coins label's clip: a pop when the balance rises, a shake when it falls.
std::shared_ptr<const platform::ClipAsset> CoinsClip(RectTransform* pill) {
  // A clip asset maps a name to a length and a function that poses the pill for the time t within
  // that length.
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)[IntroScreenUIController::kCoinsUpClip] = {0.5f, [pill](float t) {
                                                      // Half a sine wave over the clip: the scale is 1 at
                                                      // t = 0, 1.15 at t = 0.25 and back to 1 at t = 0.5,
                                                      // so the pill ends at its normal size.
                                                      const float s =
                                                          1 + 0.15f * std::sin(t / 0.5f * 3.14159f);
                                                      pill->SetLocalScale({s, s, 1});
                                                    }};
  // The resting place is read once, here, and the shake is measured from it. Reading it inside the
  // clip would add each offset to the last one and let the pill drift. The pill must therefore
  // already be pinned when this function is called.
  const Vector2 home = pill->anchoredPosition();
  (*clip)[IntroScreenUIController::kCoinsDownClip] = {
      0.4f, [pill, home](float t) {
        // The swing shrinks evenly to nothing: up to 8 units at the start, up to 4 at t = 0.2 and
        // 0 at t = 0.4, which leaves the pill exactly at home.
        const float fade = 1 - t / 0.4f;
        pill->SetAnchoredPosition({home.x + 8 * fade * std::sin(t * 60), home.y});
      }};
  return clip;
}

// Coins for a video, under the balance: it pulses while a video is ready and dims while none is.
void BuildFreeCoinsButton(RectTransform* screen, IntroScreenUIController& c) {
  // The holder carries the corner position and the button sits at its centre, so the clips below
  // can scale the button without disturbing the pinned place. Its width and its offset from the
  // right edge are those of the coins pill, which lines the two up.
  RectTransform* holder = Node("FreeCoinsHolder", screen, {250, 60});
  Pin(holder, {1, 1}, {-116, -108});
  auto* button = TextButton(
      "FreeCoins", holder, {250, 60}, {}, LKeys::FREECOINS, "FreeCoins", [&c] { c.ShowRewardAd(); },
      26, kInk);
  auto* rt = button->GetComponent<RectTransform>();
  auto* group = rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)[IntroScreenUIController::REWARDADENABLEDKEY] = {
      1.2f, [rt, group](float t) {
        // One full sine wave: 1.06 at t = 0.3, 0.94 at t = 0.9 and back to 1 at t = 1.2, so the
        // loop joins without a jump.
        const float s = 1 + 0.06f * std::sin(t / 1.2f * 6.2832f);
        rt->SetLocalScale({s, s, 1});
        // Both clips write the scale and the alpha. If this one left the alpha out, the button
        // would stay at the 0.45 of the dimmed clip after a video became ready.
        group->alpha = 1;
      }};
  (*clip)[IntroScreenUIController::REWARDADDISABLEDKEY] = {1.0f, [rt, group](float) {
                                                             rt->SetLocalScale({1, 1, 1});
                                                             group->alpha = 0.45f;
                                                           }};
  c.freeChipsAnimation = rt->sceneObject()->AddComponent<platform::ClipPlayer>();
  c.freeChipsAnimation->clip = clip;
  // The button starts dimmed, until OnMainMenuShown asks whether a video is ready. The clip
  // changes looks alone; it does not switch the button off.
  c.freeChipsAnimation->Play(IntroScreenUIController::REWARDADDISABLEDKEY,
                             platform::ClipPlayMode::Loop);
}

}  // namespace

void BuildSplashScreen(RectTransform* canvas, IntroScreenUIController& c) {
  UIScreen* screen = Screen(canvas, UIScreens::SplashScreen);
  // The splash fades in where it stands.
  screen->panelEntryPos = {0, 0};
  auto* rt = screen->GetComponent<RectTransform>();
  BuildTitleArt(rt, {0, 40}, 1);
  c.splashScreenStatusLabel =
      Label("Status", rt, {900, 50}, {0, -270}, 30, kPaper.WithAlpha(0.85f));
  // The controller works from this list: GuardMainMenu walks it to close the screens that are
  // open, so a screen left out would be passed over there.
  c.screens.push_back(screen);
}

void BuildLoginScreen(RectTransform* canvas, IntroScreenUIController& c) {
  UIScreen* screen = Screen(canvas, UIScreens::LoginScreen);
  auto* rt = screen->GetComponent<RectTransform>();
  BuildTitleArt(rt, {0, 190}, 0.55f);
  // The prompt and the grid share one parent, so the whole language choice can be switched on or
  // off through selectLangButtons while the title art stays.
  RectTransform* group = Node("SelectLangButtons", rt, {900, 320}, {0, -130});
  LocLabel("Prompt", group, {900, 56}, {0, 120}, 36, LKeys::SELECTLANGUAGE, kPaper, true);
  // This screen and the settings screen each fill an array of their own, because LanguageGrid
  // overwrites the slots it is given.
  LanguageGrid(group, {0, 30}, c.splashscreenLangButtons);
  c.selectLangButtons = group->sceneObject();
  c.screens.push_back(screen);
}

void BuildMainMenuScreen(RectTransform* canvas, IntroScreenUIController& c) {
  UIScreen* screen = Screen(canvas, UIScreens::MainMenuScreen);
  auto* rt = screen->GetComponent<RectTransform>();

  // The player: avatar, name, level and its progress.
  RectTransform* card = Node("Profile", rt, {440, 112});
  Pin(card, {0, 1}, {24, -20});
  Plate(card, kBar, 28);
  RectTransform* avatar = Node("Avatar", card, {88, 88}, {-160, 0});
  Plate(avatar, kPaper, 44)->shape = platform::Image::Shape::Ellipse;
  c.mainMenuProfileImage = Plate(Node("Picture", avatar, {80, 80}), Color::white(), 0);
  // The image's white tint leaves the avatar's own colours as they are, and keeping the aspect
  // stops a picture that is not square from being stretched to the 80 by 80 box.
  c.mainMenuProfileImage->preserveAspect = true;
  c.mainMenuProfileImage->raycastTarget = false;
  c.mainMenuProfileNameLabel = Label("Name", card, {300, 40}, {50, 22}, 32, kPaper, true);
  c.mainMenuProfileNameLabel->alignment = platform::TextAnchor::MiddleLeft;
  c.mainMenuLevelLabel = Label("Level", card, {300, 26}, {50, -12}, 20, kGold, true);
  c.mainMenuLevelLabel->alignment = platform::TextAnchor::MiddleLeft;
  RectTransform* bar = Node("LevelBar", card, {300, 14}, {50, -36});
  Plate(bar, kPaper.WithAlpha(0.2f), 7);
  RectTransform* fill = RectTransform::Create("Fill", bar);
  Plate(fill, kGold, 7);
  c.mainMenuProfileLevelSlider = bar->sceneObject()->AddComponent<UIProgressBar>();
  // The bar needs its fill before it is given a value. It starts empty, and OnPlayerXPModified
  // tweens it to the player's progress.
  c.mainMenuProfileLevelSlider->fill = fill;
  c.mainMenuProfileLevelSlider->SetValue(0);

  // The coins, and the way to the settings.
  RectTransform* pill = Node("Coins", rt, {250, 72});
  Pin(pill, {1, 1}, {-116, -26});
  Plate(pill, kBar, 36);
  RectTransform* coin = Node("Coin", pill, {52, 52}, {-88, 0});
  Plate(coin, kGold, 26, true)->shape = platform::Image::Shape::Ellipse;
  Plate(Node("Rim", coin, {34, 34}), Color::Hex(0xd99a2b), 17)->shape =
      platform::Image::Shape::Ellipse;
  c.mainMenuCoinsLabel = Label("Amount", pill, {170, 50}, {26, 0}, 34, kPaper, true);
  // Idle until OnPlayerCoinsUpdated picks the rising or the falling clip by name.
  c.chipsAnimation = pill->sceneObject()->AddComponent<platform::ClipPlayer>();
  c.chipsAnimation->clip = CoinsClip(pill);
  CornerIconButton("Settings", rt, {1, 1}, {-24, -28}, "\u2699", [&c] { c.ShowSettingsScreen(); });
  BuildFreeCoinsButton(rt, c);

  BuildTitleArt(rt, {0, 110}, 0.5f);
  // One row per mode, with the controller's method held as a pointer to member. The buttons are
  // 340 wide and stand 380 apart, which leaves gaps of 40.
  const struct {
    const char* name;
    LKeys label;
    const char* style;
    void (IntroScreenUIController::*action)();
    float x;
  } modes[] = {
      {"PlayOffline", LKeys::PLAYOFFLINE, "PlayOffline", &IntroScreenUIController::PlayOfflineGame,
       -380},
      {"PlayOnline", LKeys::PLAYONLINE, "PlayOnline", &IntroScreenUIController::PlayOnlineRandom,
       0},
      {"PlayWithFriends", LKeys::PLAYWITHFRIENDS, "PlayFriends",
       &IntroScreenUIController::PlayOnlinePrivate, 380},
  };
  for (const auto& mode : modes) {
    // Copied so that the callback owns the pointer: the table is local and is gone by the time a
    // button is tapped.
    auto action = mode.action;
    TextButton(
        mode.name, rt, {340, 150}, {mode.x, -150}, mode.label, mode.style,
        [&c, action] { (c.*action)(); }, 36);
  }

  // The account's corners, each waiting for its window.
  RectTransform* row = Node("Social", rt, {504, 80});
  Pin(row, {0, 0}, {24, 20});
  // The field column names the controller pointer that receives the button's object.
  // RefreshMainMenuButtons shows or hides these six through those pointers, so a new button here
  // needs an entry there as well.
  const struct {
    const char* name;
    const char* glyph;
    platform::SceneObject* IntroScreenUIController::*field;
    void (IntroScreenUIController::*action)();
  } social[] = {
      {"Profile", "\u263a", &IntroScreenUIController::playerProfileButton,
       &IntroScreenUIController::ShowPlayerProfileWindow},
      {"Friends", "\u2665", &IntroScreenUIController::friendsButton,
       &IntroScreenUIController::ShowFriendsWindow},
      {"Leaderboard", "\u265b", &IntroScreenUIController::leaderboardButton,
       &IntroScreenUIController::ShowLeaderboardWindow},
      {"Achievements", "\u2605", &IntroScreenUIController::achievementsButton,
       &IntroScreenUIController::ShowAchievementsWindow},
      {"News", "\u2709", &IntroScreenUIController::titleNewsButton,
       &IntroScreenUIController::ShowTitleNewsWindow},
      {"Share", "\u2197", &IntroScreenUIController::shareOnFacebookButton,
       &IntroScreenUIController::ShareOnFacebook},
  };
  // Six places, 84 apart, centred on the row: -210, -126, -42, 42, 126 and 210. Six times 84 is
  // the row's width of 504, so a seventh button would need a wider row and a new start.
  float x = -210;
  for (const auto& s : social) {
    auto action = s.action;
    c.*(s.field) =
        IconButton(s.name, row, {x, 0}, s.glyph, [&c, action] { (c.*action)(); })->sceneObject();
    x += 84;
  }

  // Left without text here; InitApp writes the version into it.
  c.versionLabel = Label("Version", rt, {200, 30}, {}, 20, kPaper.WithAlpha(0.6f));
  c.versionLabel->alignment = platform::TextAnchor::MiddleRight;
  Pin(c.versionLabel->rectTransform(), {1, 0}, {-20, 14});
  c.screens.push_back(screen);
}

void BuildSettingsScreen(RectTransform* canvas, IntroScreenUIController& c) {
  UIScreen* screen = Screen(canvas, UIScreens::SettingsScreen);
  auto* rt = screen->GetComponent<RectTransform>();
  CornerIconButton("Back", rt, {0, 1}, {24, -28}, "\u25c0",
                   [&c] { c.ShowScreen(UIScreens::MainMenuScreen); });
  LocLabel("Title", rt, {600, 70}, {0, 300}, 48, LKeys::SETTINGS, kPaper, true);
  RectTransform* panel = Node("Languages", rt, {940, 290}, {0, 115});
  Plate(panel, kPaper, 28, true);
  LocLabel("Prompt", panel, {800, 50}, {0, 105}, 32, LKeys::CHANGELANG, kInk, true);
  LanguageGrid(panel, {0, 30}, c.langButtons);
  c.langSelectedColor = kAccent;
  c.langDeselectedColor = kInk;

  // The two sound switches, each with the tick that shows it is on.
  const struct {
    const char* name;
    LKeys label;
    void (IntroScreenUIController::*toggle)();
    platform::SceneObject* IntroScreenUIController::*tick;
    float x;
  } switches[] = {
      {"Music", LKeys::MUSIC, &IntroScreenUIController::ToggleMusic,
       &IntroScreenUIController::toggleMusicTickMark, -235},
      {"Effects", LKeys::SFX, &IntroScreenUIController::ToggleSFX,
       &IntroScreenUIController::toggleSFXTickMark, 235},
  };
  for (const auto& sw : switches) {
    auto toggle = sw.toggle;
    RectTransform* row = Node(sw.name, rt, {440, 76}, {sw.x, -85});
    Plate(row, kPaper, 24, true);
    // The whole row is the switch, not only its box.
    auto* button = row->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
    button->_hasAnimationOnEnable = false;
    button->onButtonPressAction = [&c, toggle] { (c.*toggle)(); };
    // The box gets the same action as the row, so a tap that lands on the box toggles the setting
    // too.
    c.*(sw.tick) = TickBox(row, {-170, 0}, [&c, toggle] { (c.*toggle)(); });
    LocLabel("Label", row, {320, 60}, {40, 0}, 28, sw.label, kInk, true);
  }

  // The pages: rules and the tutorial here, the rest in the browser.
  const struct {
    // The places are written out because the two lines hold different numbers of buttons. Each
    // button is 290 wide: three stand 315 apart with gaps of 25, and two stand 316 apart with a
    // gap of 26, centred below them.
    const char* name;
    LKeys label;
    void (IntroScreenUIController::*action)();
    Vector2 at;
  } pages[] = {
      {"Rules", LKeys::GAMERULES, &IntroScreenUIController::ShowGameRulesWindow, {-315, -185}},
      {"HowToPlay", LKeys::HOWTOPLAY, &IntroScreenUIController::ShowHowToPlayWindow, {0, -185}},
      {"MoreGames", LKeys::MOREGAMES, &IntroScreenUIController::ShowMoreGamesWindow, {315, -185}},
      {"Privacy", LKeys::PRIVACYPOLICY, &IntroScreenUIController::ShowTermsOfUse, {-158, -275}},
      {"OurPage", LKeys::FACEBOOKPAGE, &IntroScreenUIController::ShowFacebookPage, {158, -275}},
  };
  for (const auto& page : pages) {
    auto action = page.action;
    TextButton(
        page.name, rt, {290, 72}, page.at, page.label, "Choice", [&c, action] { (c.*action)(); },
        26, kInk);
  }
  c.screens.push_back(screen);
}

}  // namespace Velmora

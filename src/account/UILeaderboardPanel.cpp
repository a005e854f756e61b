/*
 * Fills the leaderboard window one tab at a time. Showing a tab switches the lists at once, then
 * asks the backend for its rows unless they are loaded or already asked for, and the answer
 * becomes row items handed to that tab's scroll view. Per-tab flags in _loaded and _asking prevent
 * double requests, and closing the window resets them and raises _opening, so a late answer can't
 * fill a later opening. The row cell draws whichever item it is bound to and stores its made-up
 * name and chosen picture in that item.
 */
#include "account/UILeaderboardPanel.h"

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "account/SocialArt.h"
#include "account/TextNumbers.h"
#include "core/Game.h"
#include "platform/Runtime.h"
#include "ui/DialogBox.h"

namespace {

std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

// Only guest avatars are kept as pictures on this desktop: a number names one, anything else
// (empty, or an address) gets one at random.
const platform::Sprite* Picture(const std::string& pictureURL) {
  // "7" counts as a number and picks picture 7, while "" or an address gives -1. The test looks
  // only at characters, so the parse has to cope with text such as "1-2".
  const bool number =
      !pictureURL.empty() && pictureURL.find_first_not_of("-0123456789") == std::string::npos;
  return account::GuestAvatarPicture(number ? account::ParseIntOrZero(pictureURL) : -1);
}

}  // namespace

// Sets both the own-row and the other-row look each time, because a cell that showed the player
// may be bound to somebody else next.
void UILeaderboardItem::UpdateContent(const LeaderboardItemPtr& bound) {
  item = bound;
  if (!item) return;
  if (item->name.empty()) {
    // Written into the shared item, not just the label, so the row keeps the same made-up name
    // when it is bound again.
    item->name = "Player_" + std::to_string(platform::Runtime::Current().random.Range(100, 999));
  }
  // The empty check keeps a row without an id from matching a player whose own id is still empty.
  const bool own = !item->playfabID.empty() && item->playfabID == PlayerProfile::playFabID();
  if (nameLabel) {
    if (own) {
      nameLabel->text = Game::GetLocTxt(LKeys::YOU);
    } else {
      nameLabel->SetUntrustedText(item->name);
    }
    nameLabel->fontSize = own ? kOwnFontSize : kFontSize;
  }
  if (nameUnderline) nameUnderline->SetActive(own);
  if (standingLabel) standingLabel->text = std::to_string(item->position);
  if (scoreLabel) scoreLabel->text = std::to_string(item->score);
  // Stored in the item for the same reason: a random avatar would otherwise change with each
  // binding.
  if (!item->profileSprite) item->profileSprite = Picture(item->pictureURL);
  if (profilePic) profilePic->sprite = item->profileSprite;
  if (loader) loader->SetActive(item->profileSprite == nullptr);
}

void UILeaderboardPanel::OnEnable() {
  ShowGlobalLeaderboard();
}

void UILeaderboardPanel::OnDisable() {
  // Rows are fetched again the next time the window opens.
  weeklyLeaderboard.clear();
  globalLeaderboard.clear();
  _loaded = {};
  _asking = {};
  // A request sent during opening 0 carries 0; after this it no longer equals _opening, and its
  // answer is dropped.
  ++_opening;
}

void UILeaderboardPanel::ShowGlobalLeaderboard() {
  Show(kGlobal);
}

void UILeaderboardPanel::ShowWeeklyLeaderboard() {
  Show(kWeekly);
}

std::vector<LeaderboardItemPtr>& UILeaderboardPanel::Rows(Tab tab) {
  return tab == kWeekly ? weeklyLeaderboard : globalLeaderboard;
}

UILeaderboardPanelScrollView* UILeaderboardPanel::List(Tab tab) const {
  return tab == kWeekly ? weeklyLeaderboardScrollView : globalLeaderboardScrollView;
}

void UILeaderboardPanel::HideLists() {
  for (auto* list : {weeklyLeaderboardScrollView, globalLeaderboardScrollView}) {
    if (list) list->sceneObject()->SetActive(false);
  }
}

void UILeaderboardPanel::ShowList(Tab tab) {
  if (weeklyLeaderboardArrow) weeklyLeaderboardArrow->SetActive(tab == kWeekly);
  if (globalLeaderboardArrow) globalLeaderboardArrow->SetActive(tab == kGlobal);
  if (auto* other = List(tab == kWeekly ? kGlobal : kWeekly)) {
    other->sceneObject()->SetActive(false);
  }
  if (auto* list = List(tab)) list->sceneObject()->SetActive(true);
}

// The dialog can outlive this panel, so its callback holds a Handle and tests it before touching
// the window.
void UILeaderboardPanel::CloseAfter(LKeys title, LKeys body) {
  HideLists();
  platform::Handle<UILeaderboardPanel> self(this);
  DialogBox::Show(Text(title), Text(body), Text(LKeys::OK), [self](bool, bool) {
    if (self && self->leaderboardWindow) self->leaderboardWindow->CloseWindow(false);
  });
}

void UILeaderboardPanel::Show(Tab tab) {
  if (!Game::isConnectedToInternet()) {
    CloseAfter(LKeys::ALERT, LKeys::NETWORKERROR);
    return;
  }
  ShowList(tab);
  // Tapping back and forth between tabs ends here after the lists have switched, without a second
  // request.
  if (_loaded[tab] || _asking[tab]) return;
  PlayFabManager* m = PlayFabManager::instance.get();
  if (!m || !m->loggedInToCurrentSession()) {
    CloseAfter(LKeys::ALERT, LKeys::GETLEADERBOARDFAILED);
    return;
  }
  _asking[tab] = true;
  const int opening = _opening;
  platform::Handle<UILeaderboardPanel> self(this);
  DialogBox::ShowLoadingScreen(Text(LKeys::FETCHINGLEADERBOARD), true, [self] {
    if (self && self->leaderboardWindow) self->leaderboardWindow->CloseWindow(false);
  });
  m->GetTopPlayersLeaderboard(
      tab == kWeekly ? Game::WEEKLYLEADERBOARD : Game::HIGHSCORELEADERBOARD, kTopCount,
      [self, tab, opening](bool ok, std::vector<platform::LeaderboardEntry> entries) {
        if (self && self->_opening == opening) self->Answered(tab, ok, entries);
      });
}

void UILeaderboardPanel::Answered(Tab tab, bool success,
                                  const std::vector<platform::LeaderboardEntry>& entries) {
  // Cleared on failure too, while _loaded stays false, so choosing the tab again repeats the
  // request.
  _asking[tab] = false;
  DialogBox::HideLoadingScreen();
  if (!success) {
    HideLists();
    DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::GETLEADERBOARDFAILED), Text(LKeys::OK),
                    [](bool, bool) {});
    return;
  }
  auto& rows = Rows(tab);
  rows.clear();
  for (const auto& e : entries) {
    auto row = std::make_shared<LeaderboardItem>();
    row->name = e.displayName;
    row->playfabID = e.playerId;
    row->pictureURL = e.avatarUrl;
    // The backend counts positions from 0: its entry 0 is shown as standing 1.
    row->position = e.position + 1;
    row->score = static_cast<int>(e.value);
    rows.push_back(std::move(row));
  }
  // An empty answer also counts as loaded and isn't asked for again until the window reopens.
  _loaded[tab] = true;
  if (auto* list = List(tab)) list->CellData(rows);
}

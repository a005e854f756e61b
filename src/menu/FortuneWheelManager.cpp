/*
 * Runs a prize wheel paid for by a cool-down, a rewarded video or coins. TurnWheelButtonClick
 * picks the payment, and TurnWheel draws the sector, books cost and win in the profile and sets
 * the target angle. LateUpdate then turns the circle each frame until Settle shows the win and
 * frees the wheel. _isStarted marks a turning wheel, while _isReady, which lets a spin begin,
 * comes back a little later. _pendingWin holds coins that the profile has and the wheel's counter
 * does not show yet, so the two totals differ during a winning spin.
 */
#include "menu/FortuneWheelManager.h"

#include <cmath>
#include <string>

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/AudioClips.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"
#include "menu/AdsManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "ui/DialogBox.h"
#include "ui/UIController.h"

using OvraUiFramework::UIButton;

namespace {

bool VideoReady() {
  return AdsManager::instance && AdsManager::instance->rewardVideoReady();
}

void SetShown(platform::Component* c, bool shown) {
  if (c) c->sceneObject()->SetActive(shown);
}

}  // namespace

void FortuneWheelManager::Awake() {
  // InvokeRepeating, Invoke and CancelInvoke below refer to these methods by name, so the strings
  // must match.
  DefineMethod("ShowTurnButtons", [this] { ShowTurnButtons(); });
  DefineMethod("HideCoinsDelta", [this] { SetShown(DeltaCoinsText, false); });
}

void FortuneWheelManager::OnEnable() {
  // Init runs whatever the event's flag says, and the subscription lasts while the component is
  // enabled.
  _setup = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([this](bool) { Init(); });
  freeTurnButtonImage = FreeTurnButton ? FreeTurnButton->buttonSprite : nullptr;
  paidTurnButtonImage = PaidTurnButton ? PaidTurnButton->buttonSprite : nullptr;
}

void FortuneWheelManager::OnDisable() {
  _setup.Reset();
}

bool FortuneWheelManager::canDraw() const {
  std::vector<int> weights;
  for (const auto& s : Sectors) weights.push_back(s.Probability);
  return WheelRules::TotalWeight(weights) > 0;
}

void FortuneWheelManager::Init() {
  // A turn under way keeps the wheel busy; its coins are already in the profile's total.
  _isReady = !_isStarted;
  // Leaves out a win not yet announced. With 1000 coins, a cost of 300 and a win of 500, the
  // profile holds 1200 during the spin, and 1200 - 500 keeps the counter at 700.
  _currentCoinsAmount = _previousCoinsAmount = PlayerProfile::totalCoins() - _pendingWin;
  if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(_currentCoinsAmount);
  for (const auto& sector : Sectors) {
    if (sector.ValueTextObject) sector.ValueTextObject->text = std::to_string(sector.RewardValue);
  }
  if (!canDraw()) platform::Log::Warning("wheel: no sector has a weight; the wheel cannot turn");
  if (IsFreeTurnEnabled) {
    SetNextFreeTime();
  } else if (NextTurnTimerWrapper) {
    NextTurnTimerWrapper->SetActive(false);
  }
}

void FortuneWheelManager::SetNextFreeTime() {
  const TimePoint current = now();
  std::optional<TimePoint> last;
  if (PlayerPreference::HasKey(LAST_FREE_TURN_TIME_NAME)) {
    last = WheelRules::ParseLastFreeTurn(PlayerPreference::GetString(LAST_FREE_TURN_TIME_NAME),
                                         current);
    if (!last) platform::Log::Warning("wheel: the last free spin's time was unusable; reset");
  }
  // Without a usable time the cool-down starts now: no free spin before it has passed.
  if (!last) StoreLastFreeTurn(*(last = current));
  // With the default timer of 10 seconds, a spin at 12:00:00 makes the next one free at 12:00:10.
  _nextFreeTurnTime = *last + WheelRules::Cooldown(TimerMaxHours, TimerMaxMinutes, TimerMaxSeconds);
  // Cleared even if that time has already passed; UpdateCountdown or freeSpinIsReady compares it
  // with the clock and sets the flag.
  _isFreeTurnAvailable = false;
}

void FortuneWheelManager::StoreLastFreeTurn(TimePoint at) {
  PlayerPreference::SetString(LAST_FREE_TURN_TIME_NAME, std::to_string(WheelRules::LocalTicks(at)));
  // On disk at once: a run that ends now must not give the spin again.
  PlayerPreference::Save();
}

// Reads the stored time afresh and decides at once, without waiting for UpdateCountdown, which
// needs the window to be open.
bool FortuneWheelManager::freeSpinIsReady() {
  SetNextFreeTime();
  _isFreeTurnAvailable = WheelRules::FreeTurnCountdown(_nextFreeTurnTime, now()).ready;
  return _isFreeTurnAvailable;
}

void FortuneWheelManager::ShowPanel() {
  _isReady = !_isStarted;
  if (uiController) uiController->ShowWindow(UIWindows::DailyRewardWindow);
  // Stops the earlier repetition, so that opening the panel twice does not leave two running.
  CancelInvoke("ShowTurnButtons");
  InvokeRepeating("ShowTurnButtons", 1, 2);
}

void FortuneWheelManager::ClosePanel() {
  if (uiController) uiController->HideWindow(UIWindows::DailyRewardWindow, {});
  CancelInvoke("ShowTurnButtons");
}

void FortuneWheelManager::ResetTimer() {
  PlayerPreference::DeleteKey(LAST_FREE_TURN_TIME_NAME);
  ShowPanel();
}

void FortuneWheelManager::LateUpdate() {
  ShowTurnButtons();
  UpdateCountdown();
  if (_isStarted) UpdateRotation();
}

void FortuneWheelManager::UpdateCountdown() {
  // Once the spin is free there is nothing to count, until SetNextFreeTime clears the flag and the
  // countdown resumes.
  if (!IsFreeTurnEnabled || _isFreeTurnAvailable) return;
  if (!fortuneWheelWindow || !fortuneWheelWindow->activeInHierarchy()) return;
  const auto countdown = WheelRules::FreeTurnCountdown(_nextFreeTurnTime, now());
  if (NextFreeTurnTimerText) {
    NextFreeTurnTimerText->text = countdown.ready ? Game::GetLocTxt(LKeys::READY) : countdown.text;
  }
  _isFreeTurnAvailable = countdown.ready;
}

void FortuneWheelManager::SetButton(UIButton* button, bool enabled, const platform::Sprite* on,
                                    const platform::Sprite* off) {
  if (!button) return;
  button->ChangeButtonState(enabled ? UIButton::ButtonState::Enabled
                                    : UIButton::ButtonState::Disabled);
  // With neither sprite given, the button keeps the image it has.
  if (button->buttonSprite && (on || off)) button->buttonSprite->sprite = enabled ? on : off;
}

// Shows one of the two buttons. A free spin takes precedence; without one, the paid button appears
// if paid turns are enabled, else the free button stays visible but disabled as a sign of the
// cool-down.
void FortuneWheelManager::ShowTurnButtons() {
  const bool drawable = canDraw();
  if (_isFreeTurnAvailable) {
    SetShown(FreeTurnButton, true);
    SetShown(PaidTurnButton, false);
    SetButton(FreeTurnButton, drawable, FreeTurnButtonEnabled, FreeTurnButtonDisabled);
    return;
  }
  if (!IsPaidTurnEnabled) {
    SetShown(FreeTurnButton, true);
    SetShown(PaidTurnButton, false);
    SetButton(FreeTurnButton, false, FreeTurnButtonEnabled, FreeTurnButtonDisabled);
    return;
  }
  SetShown(PaidTurnButton, true);
  SetShown(FreeTurnButton, false);
  const bool video = VideoReady();
  if (paidTurnText) {
    paidTurnText->text = video ? Game::GetLocTxt(LKeys::VIDEO) : std::to_string(TurnCost);
  }
  if (paidTurnButtonChildImage) {
    paidTurnButtonChildImage->sprite = video ? paidTurnVideoSprite : paidTurnCoinSprite;
  }
  SetButton(PaidTurnButton, drawable && !_isStarted && _currentCoinsAmount >= TurnCost,
            PaidTurnButtonEnabled, PaidTurnButtonDisabled);
}

void FortuneWheelManager::TurnWheelButtonClick() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1);
  // The cheapest way goes first: a free spin, then a video, then coins. With 500 coins, a cost of
  // 300 and a video ready, the player watches the video and keeps the coins.
  if (_isFreeTurnAvailable) return TurnWheel(true);
  if (!IsPaidTurnEnabled || !canDraw()) return;
  if (VideoReady()) {
    // The handle is checked again because the wheel may be gone when the video ends. The amount is
    // ignored: the spin itself is the reward.
    return WatchVideo([self = platform::Handle<FortuneWheelManager>(this)](int) {
      if (self) self->TurnWheel(true);
    });
  }
  if (_currentCoinsAmount >= TurnCost) return TurnWheel(false);
  NotEnoughCoins();
}

void FortuneWheelManager::WatchVideo(std::function<void(int)> onCompleted) {
  if (!AdsManager::instance) return;
  AdsManager::instance->ShowRewardVideo(
      [onCompleted = std::move(onCompleted)](bool completed, int amount) {
        if (completed) onCompleted(amount);
      });
}

// The first box reports the lack of coins; when it is answered, a second offers a video if one is
// ready. Both callbacks hold a handle, because the wheel may be gone by the time of an answer.
void FortuneWheelManager::NotEnoughCoins() {
  auto self = platform::Handle<FortuneWheelManager>(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTENOUGHCOINS),
                  Game::GetLocTxt(LKeys::OK), [self](bool, bool) {
                    if (!self || !VideoReady()) return;
                    DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                                    Game::GetLocTxt(LKeys::CHANCETOEARNCOINS),
                                    Game::GetLocTxt(LKeys::GET), Game::GetLocTxt(LKeys::LATER),
                                    [self](bool get, bool) {
                                      if (!get || !self) return;
                                      // The video's coins, as the menu's free-coins video pays.
                                      self->WatchVideo([self](int amount) {
                                        if (self) {
                                          self->RewardCoins(amount);
                                        } else {
                                          PlayerProfile::AddCoins(amount);
                                        }
                                      });
                                    });
                  });
}

void FortuneWheelManager::TurnWheel(bool isFree) {
  if (!_isReady) return;
  if (!isFree && _currentCoinsAmount < TurnCost) return;
  std::vector<int> weights;
  for (const auto& s : Sectors) weights.push_back(s.Probability);
  // Drawn before any state or coin changes, so a failed draw costs the player nothing.
  const auto drawn = WheelRules::DrawSector(weights, platform::CurrentRandom());
  if (!drawn) {
    platform::Log::Warning("wheel: no sector can be drawn; no spin");
    return;
  }
  _currentLerpRotationTime = 0;
  _finalAngle = static_cast<float>(WheelRules::SectorAngle(*drawn, Sectors.size()) +
                                   WheelRules::kFullTurnsDegrees);
  _finalSector = drawn;
  _isStarted = true;
  _isReady = false;
  // The counter's starting point, saved before the cost is taken off, so that it runs down from
  // the old total.
  _previousCoinsAmount = _currentCoinsAmount;
  if (isFree) {
    // A spin earned by a video comes this way too, so it also restarts the cool-down.
    StoreLastFreeTurn(now());
    SetNextFreeTime();
  } else {
    _currentCoinsAmount -= TurnCost;
    PlayerProfile::SubtractCoins(TurnCost);
    ShowCoinsChange("-", TurnCost);
    UpdateCoinsAmount();
  }
  // Earned now; the stop only shows it.
  _pendingWin = std::max(Sectors[*drawn].RewardValue, 0);
  if (_pendingWin > 0) PlayerProfile::AddCoins(_pendingWin);
}

void FortuneWheelManager::UpdateRotation() {
  const double t = _currentLerpRotationTime + platform::CurrentClock().deltaTime();
  // The last frame usually overshoots, so the circle is set to the exact final angle instead of an
  // interpolated one. Settle clears _isStarted, which keeps LateUpdate from coming here again for
  // the same spin.
  if (t > WheelRules::kTurnSeconds) {
    _currentLerpRotationTime = WheelRules::kTurnSeconds;
    if (Circle) Circle->SetLocalRotation(_finalAngle);
    Settle();
    return;
  }
  _currentLerpRotationTime = t;
  if (Circle) Circle->SetLocalRotation(WheelRules::RotationAt(_startAngle, _finalAngle, t));
}

void FortuneWheelManager::Settle() {
  // Another spin has to wait 2 s after the stop, unless Init or ShowPanel makes the wheel ready
  // sooner.
  InvokeDelayed(kSettleSeconds, [this] { _isReady = true; });
  _isStarted = false;
  // Drops the whole turns so that the next spin starts from the angle on screen: 1890 would become
  // 90.
  _startAngle = std::fmod(_finalAngle, 360.f);
  // Emptied as it moves to the counter, so that a later Init does not subtract it again. The
  // profile is left alone, since TurnWheel has already credited it.
  const int win = std::exchange(_pendingWin, 0);
  _currentCoinsAmount += win;
  ShowCoinsChange("+", win);
  UpdateCoinsAmount();
  // Sectors is public and may have changed during the spin, so the index is checked again.
  if (_finalSector && *_finalSector < Sectors.size() && Sectors[*_finalSector].RewardCallback) {
    Sectors[*_finalSector].RewardCallback();
  }
}

// Unlike Settle, this also credits the profile, because these coins were not booked by TurnWheel.
void FortuneWheelManager::RewardCoins(int awardCoins) {
  _currentCoinsAmount += awardCoins;
  ShowCoinsChange("+", awardCoins);
  UpdateCoinsAmount();
  PlayerProfile::AddCoins(awardCoins);
}

void FortuneWheelManager::ShowCoinsChange(const char* sign, int amount) {
  if (!DeltaCoinsText) return;
  DeltaCoinsText->text = sign + std::to_string(amount);
  SetShown(DeltaCoinsText, true);
  // Drops the hide of an earlier change, which would otherwise cut this one short.
  CancelInvoke("HideCoinsDelta");
  Invoke("HideCoinsDelta", kDeltaSeconds);
}

// Runs the counter from the previous to the current total in half a second. The named routine is
// stopped first so that two do not write the text at once; a change in mid-count starts again from
// the old _previousCoinsAmount.
void FortuneWheelManager::UpdateCoinsAmount() {
  StopRoutine("UpdateCoinsAmount");
  StartRoutine("UpdateCoinsAmount", [this](platform::CancellationToken token) -> platform::Task<> {
    for (double elapsed = 0; elapsed < kCounterSeconds;
         elapsed += platform::CurrentClock().deltaTime()) {
      // The factor 2 brings the fraction to 1 at 0.5 s. From 1000 to 700, the counter shows 850 at
      // 0.25 s.
      const double shown =
          _previousCoinsAmount + (_currentCoinsAmount - _previousCoinsAmount) * (2 * elapsed);
      if (CurrentCoinsText)
        CurrentCoinsText->text = std::to_string(static_cast<int>(std::floor(shown)));
      co_await platform::NextFrame(token);
    }
    // Frames seldom end exactly at 0.5 s, so the exact total is written last and becomes the next
    // start.
    _previousCoinsAmount = _currentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(_currentCoinsAmount);
  });
}

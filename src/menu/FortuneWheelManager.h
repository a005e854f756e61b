#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "menu/WheelRules.h"
#include "platform/Event.h"
#include "platform/gfx/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"

class UIController;

// One sector of the wheel: the coins it shows and pays and its weight in the draw.
struct FortuneWheelSector {
  platform::Text* ValueTextObject = nullptr;
  int RewardValue = 100;
  int Probability = 100;
  // Raised when the wheel stops on this sector.
  std::function<void()> RewardCallback;
};

// The lucky wheel of the daily reward window: a free spin whenever the cool-down has passed
// since the last one, else a spin for TurnCost coins or for a rewarded video. The sector is
// drawn by weight before the wheel turns, and its coins are credited then, so closing the
// window while it turns loses nothing; the wheel's counter and the "+" only announce them when
// it stops.
class FortuneWheelManager : public platform::Component {
 public:
  using TimePoint = WheelRules::TimePoint;
  static constexpr const char* LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
  static constexpr double kSettleSeconds = 2;
  static constexpr double kDeltaSeconds = 1.5;
  static constexpr double kCounterSeconds = 0.5;

  OvraUiFramework::UIButton* PaidTurnButton = nullptr;
  const platform::Sprite* PaidTurnButtonDisabled = nullptr;
  const platform::Sprite* PaidTurnButtonEnabled = nullptr;
  OvraUiFramework::UIButton* FreeTurnButton = nullptr;
  const platform::Sprite* FreeTurnButtonDisabled = nullptr;
  const platform::Sprite* FreeTurnButtonEnabled = nullptr;
  platform::RectTransform* Circle = nullptr;
  platform::Text* DeltaCoinsText = nullptr;
  platform::Text* paidTurnText = nullptr;
  const platform::Sprite* paidTurnVideoSprite = nullptr;
  const platform::Sprite* paidTurnCoinSprite = nullptr;
  platform::Image* paidTurnButtonChildImage = nullptr;
  platform::Text* CurrentCoinsText = nullptr;
  platform::SceneObject* NextTurnTimerWrapper = nullptr;
  platform::Text* NextFreeTurnTimerText = nullptr;
  UIController* uiController = nullptr;
  platform::SceneObject* fortuneWheelWindow = nullptr;
  int TurnCost = 300;
  std::vector<FortuneWheelSector> Sectors;
  int TimerMaxHours = 0;
  int TimerMaxMinutes = 0;
  int TimerMaxSeconds = 10;
  bool IsPaidTurnEnabled = true;
  bool IsFreeTurnEnabled = true;
  // The local date and time (tests set their own).
  std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };

  void Init();
  void TurnWheelButtonClick();
  void TurnWheelForFree() { TurnWheel(true); }
  void TurnWheelForCoins() { TurnWheel(false); }
  // Credits a win and shows it on the wheel.
  void RewardCoins(int awardCoins);
  void ShowPanel();
  void ClosePanel();
  void ResetTimer();
  bool freeSpinIsReady();

  bool isStarted() const { return _isStarted; }
  bool isReady() const { return _isReady; }
  bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
  int currentCoinsAmount() const { return _currentCoinsAmount; }
  float finalAngle() const { return _finalAngle; }
  float startAngle() const { return _startAngle; }
  TimePoint nextFreeTurnTime() const { return _nextFreeTurnTime; }
  // The sector of the current or last spin.
  std::optional<std::size_t> finalSector() const { return _finalSector; }
  // Whether the sectors can be drawn at all (some sector, some weight).
  bool canDraw() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void TurnWheel(bool isFree);
  void SetNextFreeTime();
  void StoreLastFreeTurn(TimePoint at);
  void ShowTurnButtons();
  void UpdateCountdown();
  void UpdateRotation();
  void Settle();
  void ShowCoinsChange(const char* sign, int amount);
  void UpdateCoinsAmount();
  void SetButton(OvraUiFramework::UIButton* button, bool enabled, const platform::Sprite* on,
                 const platform::Sprite* off);
  void NotEnoughCoins();
  void WatchVideo(std::function<void(int amount)> onCompleted);

  bool _isStarted = false;
  bool _isReady = false;
  float _finalAngle = 0;
  float _startAngle = 0;
  double _currentLerpRotationTime = 0;
  int _currentCoinsAmount = 1000;
  int _previousCoinsAmount = 1000;
  int _pendingWin = 0;
  TimePoint _nextFreeTurnTime{};
  bool _isFreeTurnAvailable = false;
  std::optional<std::size_t> _finalSector;
  platform::Image* freeTurnButtonImage = nullptr;
  platform::Image* paidTurnButtonImage = nullptr;
  platform::Subscription _setup;
};

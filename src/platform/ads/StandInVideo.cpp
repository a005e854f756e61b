/*
 * Draws and runs the local rewarded video. Shared makes the panel and leaves it inactive; Play
 * stores the two callbacks and activates it, Update advances the time and fires the reward when
 * the countdown ends, and Close hides the panel and reports whether that point was reached.
 * Callbacks are taken out of their fields before they are called, so neither runs twice for one
 * video.
 */
#include "platform/ads/StandInVideo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// Over every canvas of the game, the dialog overlay's included.
constexpr int kSortingOrder = 30000;
// In the units of the canvas scaler's 1280 by 720 reference resolution.
constexpr Vector2 kFrameSize{760, 428};
constexpr float kFrameY = 24;

RectTransform* Child(const char* name, RectTransform* parent, Vector2 pos, Vector2 size) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Image* Plate(RectTransform* rt, Color colour, Image::Shape shape, float radius = 0) {
  auto* image = rt->sceneObject()->AddComponent<Image>();
  image->color = colour;
  image->shape = shape;
  image->cornerRadius = radius;
  // Plates ignore pointers unless the caller turns this back on, as Build does for the backdrop
  // and the close button.
  image->raycastTarget = false;
  return image;
}

// The close glyph: two crossed bars.
void Cross(RectTransform* parent) {
  for (float angle : {45.f, -45.f}) {
    auto* bar = Child("Bar", parent, {0, 0}, {30, 5});
    bar->SetLocalRotation(angle);
    Plate(bar, Color::white(), Image::Shape::Rounded, 2.5f);
  }
}

}  // namespace

StandInVideo& StandInVideo::Shared() {
  static Handle<StandInVideo> shared;
  // Builds a player whenever the handle tests false, which is not limited to the first call.
  if (!shared) {
    auto* root = RectTransform::Create("StandInVideo");
    root->sceneObject()->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->sceneObject()->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    SceneManager::Current().DontDestroyOnLoad(root->sceneObject());
    shared = root->sceneObject()->AddComponent<StandInVideo>();
    root->sceneObject()->SetActive(false);
  }
  return *shared;
}

void StandInVideo::Awake() {
  Build();
}

void StandInVideo::Build() {
  auto* root = sceneObject()->GetComponent<RectTransform>();
  auto* backdrop = RectTransform::Create("Backdrop", root);
  backdrop->Stretch();
  // The backdrop takes every pointer, so nothing of the game is touched while a video plays.
  Plate(backdrop, Color(0.02f, 0.03f, 0.05f, 0.94f), Image::Shape::Rectangle)->raycastTarget = true;

  auto* frame = Child("Frame", root, {0, kFrameY}, kFrameSize);
  auto* screen = Plate(frame, Color::Hex(0x2b4a7a), Image::Shape::Rounded, 18);
  screen->gradient = true;
  screen->gradientBottom = Color::Hex(0x0e1a2e);
  frame->sceneObject()->AddComponent<RectMask>();

  // The picture: four cards in the game's colours drifting across the screen.
  _picture = Child("Picture", frame, {0, 0}, kFrameSize);
  const std::array<unsigned, 4> colours = {0xd93a3a, 0x2f7de1, 0x2fa84f, 0xf2b632};
  for (unsigned colour : colours) {
    // Cards start at the centre and Animate places them. It treats every child of _picture as a
    // card, so anything else parented there would drift as well.
    auto* card = Child("Card", _picture, {0, 0}, {120, 176});
    Plate(card, Color::Hex(colour), Image::Shape::Rounded, 14)->shadow = true;
    auto* gem = Child("Gem", card, {0, 0}, {52, 52});
    gem->SetLocalRotation(45);
    Plate(gem, Color(1, 1, 1, 0.85f), Image::Shape::Rounded, 8);
  }

  // The frame's lower edge: 24 - 428 / 2 = -190, which puts the progress track at -212.
  const float bottom = kFrameY - kFrameSize.y / 2;
  auto* track = Child("Progress", root, {0, bottom - 22}, {kFrameSize.x, 10});
  Plate(track, Color(1, 1, 1, 0.18f), Image::Shape::Rounded, 5);
  _fill = Child("Fill", track, {0, 0}, {0, 10});
  // Anchor and pivot sit at the middle of the track's left edge, so Animate only has to change the
  // width for the bar to grow rightwards.
  _fill->SetAnchors({0, 0.5f}, {0, 0.5f});
  _fill->SetPivot({0, 0.5f});
  Plate(_fill, Color::Hex(0xf2b632), Image::Shape::Rounded, 5);

  // Centre of the close button, 44 in from the frame's right and top edges: 380 - 44 = 336 across
  // and 24 + 214 - 44 = 194 up. The countdown mirrors it on the left.
  const Vector2 corner{kFrameSize.x / 2 - 44, kFrameY + kFrameSize.y / 2 - 44};
  auto* badge = Child("Countdown", root, {-corner.x, corner.y}, {64, 64});
  Plate(badge, Color(0, 0, 0, 0.55f), Image::Shape::Ellipse);
  auto* count = Child("Seconds", badge, {0, 0}, {64, 64});
  _count = count->sceneObject()->AddComponent<Text>();
  _count->fontSize = 30;
  _count->bold = true;
  _count->alignment = TextAnchor::MiddleCenter;
  _count->color = Color::white();

  auto* close = Child("Close", root, corner, {56, 56});
  _closePlate = Plate(close, Color(0, 0, 0, 0.55f), Image::Shape::Ellipse);
  _closePlate->raycastTarget = true;
  Cross(close);
  _close = close->sceneObject()->AddComponent<Button>();
  _closeClick = _close->onClick.Subscribe([this] { Close(); });
}

bool StandInVideo::Play(std::function<void()> onWatched, std::function<void(bool)> onClosed) {
  if (_playing) return false;
  _playing = true;
  _elapsed = 0;
  _onWatched = std::move(onWatched);
  _onClosed = std::move(onClosed);
  sceneObject()->SetActive(true);
  // Redraws at once, so the panel does not open on the last frame of the previous video.
  Animate();
  return true;
}

double StandInVideo::remaining() const {
  return std::max(0.0, seconds - _elapsed);
}

void StandInVideo::Update() {
  if (!_playing) return;
  // Taken before the time moves, so the reward fires on the one frame that crosses the end. With 5
  // seconds and 4.99 elapsed, a step of 0.02 fires it; on the next frame this is already false.
  const bool wasRunning = remaining() > 0;
  _elapsed += CurrentClock().unscaledDeltaTime();
  Animate();
  if (wasRunning && remaining() <= 0 && _onWatched) std::exchange(_onWatched, nullptr)();
}

void StandInVideo::Animate() {
  const double left = remaining();
  // A video of no length counts as full, which avoids dividing by zero.
  const float progress = seconds > 0 ? static_cast<float>(1 - left / seconds) : 1.f;
  _fill->SetSizeDelta({kFrameSize.x * progress, 10});
  // Rounded up, so 4.2 seconds left reads 5 and the number disappears just as the countdown ends.
  _count->text = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
  // The close plate changes colour once closing no longer forfeits the reward.
  _closePlate->color = left > 0 ? Color(0, 0, 0, 0.55f) : Color::Hex(0x2fa84f);
  const auto t = static_cast<float>(_elapsed);
  for (std::size_t i = 0; i < _picture->sceneObject()->childCount(); ++i) {
    auto* card = _picture->sceneObject()->GetChild(i)->GetComponent<RectTransform>();
    // Each card runs 1.7 radians ahead of the one before, so they do not move in step. The sines
    // bound the motion to 260 sideways, 90 up or down and 18 degrees of tilt.
    const float phase = static_cast<float>(i) * 1.7f;
    card->SetAnchoredPosition({std::sin(t * 0.9f + phase) * 260, std::cos(t * 1.3f + phase) * 90});
    card->SetLocalRotation(std::sin(t * 1.1f + phase) * 18);
  }
}

void StandInVideo::Close() {
  if (!_playing) return;
  // Read first, while _elapsed still belongs to this video.
  const bool watched = remaining() <= 0;
  _playing = false;
  // A reward that has not been earned by now is dropped with its captures.
  _onWatched = nullptr;
  sceneObject()->SetActive(false);
  // Runs last, with the panel hidden and _playing false, so the callback may call Play again and
  // not be refused.
  if (auto closed = std::exchange(_onClosed, nullptr)) closed(watched);
}

}  // namespace platform

/*
 * Drives the canvases through each frame: input dispatch, then layout, then a draw list that is
 * handed to the `drawn` subscribers. Canvases enter and leave through the process-wide `g_ui`
 * pointer when they are enabled and disabled, and root canvases are sorted anew for each pass.
 * Drawing and raycasting both traverse the trees with Walker, which gives them the same order and
 * the same group state. Layout has to run before either of them in a frame, because it sets the
 * root frame and scale that their transforms build on.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"

namespace platform {

namespace {
// The installed system. Each constructor saves the previous value and the destructor puts it back,
// so nested systems must be destroyed in reverse order of creation.
UiSystem* g_ui = nullptr;

// World (screen, y up) to screen pixels (y down).
Affine Flip(float height) {
  // Maps y to height - y: at height 1080 a point at y 1080 lands on pixel row 0.
  return {1, 0, 0, -1, 0, height};
}

// The axis-aligned box around the four corners, rounded outward so that partly covered pixels stay
// inside. Corners from x 10.2 to 20.5 give left 10 and width 11. A rotated rectangle yields its
// whole bounding box.
ClipRect ScreenBounds(const RectTransform& rt, float height) {
  auto corners = rt.GetWorldCorners();
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (auto& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  int left = static_cast<int>(std::floor(x0)), right = static_cast<int>(std::ceil(x1));
  // The flip swaps the ends: the largest world y becomes the top.
  int top = static_cast<int>(std::floor(height - y1)),
      bottom = static_cast<int>(std::ceil(height - y0));
  return {left, top, right - left, bottom - top};
}

// Walks a canvas subtree in drawing order with the state groups and masks give.
struct Walker {
  float screenHeight;
  std::function<void(SceneObject&, float alpha, bool blocks,
                     const std::vector<RectTransform*>& masks)>
      visit;
  std::vector<RectTransform*> masks;

  void Walk(SceneObject& o, float alpha, bool blocks, bool interactable) {
    if (!o.activeInHierarchy()) return;
    // Alpha multiplies down the tree, so 0.5 inside 0.5 draws at 0.25. ignoreParentGroups restarts
    // only the alpha; a parent that stops raycasts still stops them for its descendants.
    if (auto* group = o.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
      alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
      blocks = blocks && group->blocksRaycasts;
      interactable = interactable && group->interactable;
    }
    RectMask* mask = o.GetComponent<RectMask>();
    bool masked = mask && mask->isActiveAndEnabled();
    // Pushed before the visit, so the mask's own graphics see it as well as its children, and
    // popped after the children so that later siblings don't.
    if (masked) masks.push_back(o.GetComponent<RectTransform>());
    visit(o, alpha, blocks, masks);
    for (std::size_t i = 0; i < o.childCount(); ++i)
      Walk(*o.GetChild(i), alpha, blocks, interactable);
    if (masked) masks.pop_back();
  }
};
}  // namespace

// Members initialise in declaration order, so the EventSystem is constructed before `g_ui` points
// here; its constructor can't count on Current() being this system.
UiSystem::UiSystem(FrameLoop& loop)
    : _loop(loop),
      _events(std::make_unique<EventSystem>(*this)),
      _previous(std::exchange(g_ui, this)) {
  _hooks += loop.input.Subscribe([this] {
    _events->BeginFrame();
    _events->Process();
  });
  _hooks += loop.lateUpdate.Subscribe([this] { Layout(); });
  _hooks += loop.render.Subscribe([this] { drawn.Invoke(BuildDrawList()); });
}

UiSystem::~UiSystem() {
  if (g_ui == this) g_ui = _previous;
}

UiSystem& UiSystem::Current() {
  if (!g_ui) {
    Log::Error("no UiSystem installed");
    std::abort();
  }
  return *g_ui;
}

UiSystem* UiSystem::TryCurrent() {
  return g_ui;
}

EventSystem& EventSystem::Current() {
  return UiSystem::Current().events();
}

Vector2 UiSystem::screenSize() const {
  auto& app = _loop.scenes().application();
  return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}

void UiSystem::Register(Canvas* c) {
  if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
}

void UiSystem::Unregister(Canvas* c) {
  std::erase(_canvases, c);
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  // A canvas inside another UI tree is drawn with that tree, in its place; only roots here.
  std::vector<Canvas*> out;
  for (Canvas* c : _canvases) {
    if (!c->sceneObject()->parent()) out.push_back(c);
  }
  // The sort is stable: canvases with equal sortingOrder keep their registration order, which
  // settles who is drawn on top.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::Layout() {
  const Vector2 screen = screenSize();
  for (Canvas* c : SortedCanvases()) {
    // Refresh comes first because the layout below the root depends on the size it sets.
    c->Refresh(screen);
    LayoutTree(*c->sceneObject());
  }
}

const DrawList& UiSystem::BuildDrawList() {
  // The list is a reused member, so the returned reference shows new contents after the next
  // build.
  _list.Clear();
  const float height = screenSize().y;
  const Affine flip = Flip(height);
  for (Canvas* canvas : SortedCanvases()) {
    const float scale = canvas->scaleFactor();
    std::size_t openMasks = 0;
    Walker w{height, {}, {}};
    w.visit = [&](SceneObject& o, float alpha, bool, const std::vector<RectTransform*>& masks) {
      // Keep the clip stack of the draw list in step with the walker's masks.
      while (openMasks > masks.size()) _list.PopClip(), --openMasks;
      while (openMasks < masks.size()) _list.PushClip(ScreenBounds(*masks[openMasks++], height));
      for (Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        Affine world = rt->localToWorld();
        // The root of the determinant is the mean scale of the transform: 2 by 8 gives 4, and
        // rotation doesn't change it. The absolute value covers mirrored transforms. A collapsed
        // transform gives 0 and falls back to the canvas scale.
        float pixelScale = std::sqrt(std::abs(world.a * world.d - world.b * world.c));
        PaintContext ctx{_list, flip * world, alpha, pixelScale > 0 ? pixelScale : scale};
        g->Paint(ctx);
      }
    };
    w.Walk(*canvas->sceneObject(), 1, true, true);
    while (openMasks > 0) _list.PopClip(), --openMasks;
  }
  return _list;
}

// Canvases are tried from front to back, while inside one canvas the walk goes from back to front.
// There the last hit overwrites earlier ones, and the search stops at the first canvas with a hit.
Graphic* UiSystem::Raycast(Vector2 screen) const {
  auto canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Graphic* top = nullptr;
    Walker w{screenSize().y, {}, {}};
    w.visit = [&](SceneObject& o, float, bool blocks, const std::vector<RectTransform*>& masks) {
      if (!blocks) return;
      // The point must lie in every enclosing mask. Root frames map units to screen pixels with y
      // up, so a screen point serves directly as a world point.
      for (RectTransform* m : masks) {
        if (m && !m->ContainsWorldPoint(screen)) return;
      }
      for (Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && g->HitTest(rt->WorldToLocalPoint(screen))) top = g;
      }
    };
    w.Walk(*(*it)->sceneObject(), 1, true, true);
    if (top) return top;
  }
  return nullptr;
}

// --- Canvas -------------------------------------------------------------------------------

float CanvasScaler::ScaleFor(Vector2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Also keeps zero and negative ratios out of the logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
    return 1;
  }
  // Blending logarithms makes the mix geometric. With a 1920x1080 reference and a 3840x1080 screen
  // the logs are 1 and 0; a match of 0.5 gives 2^0.5, about 1.41, where a plain average would give
  // 1.5. A match of 0 follows the width alone, 1 the height.
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

void Canvas::Awake() {
  _rect = GetComponent<RectTransform>();
  if (!_rect) _rect = sceneObject()->AddComponent<RectTransform>();
}

// Without an installed system the canvas isn't registered, so the UiSystem should exist before
// canvases are enabled.
void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::TryCurrent()) ui->Register(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::TryCurrent()) ui->Unregister(this);
}

void Canvas::Refresh(Vector2 screen) {
  // A nested canvas keeps its own rectangle and is laid out with its root's tree.
  if (!_rect || sceneObject()->parent()) return;
  auto* scaler = GetComponent<CanvasScaler>();
  _scaleFactor = scaler && scaler->isActiveAndEnabled() ? scaler->ScaleFor(screen) : 1;
  // The size is in canvas units and the frame scales it back to pixels: 3840 pixels at scale 2
  // become 1920 units.
  _rect->_rootSize = screen / _scaleFactor;
  _rect->_rootFrame = Affine::TRS({0, 0}, 0, {_scaleFactor, _scaleFactor});
  // Reset on every layout pass, so values set on a root canvas's rectangle from elsewhere don't
  // last.
  _rect->SetAnchors({0, 0}, {1, 1});
  _rect->SetPivot({0.5f, 0.5f});
  _rect->SetSizeDelta({0, 0});
  _rect->SetAnchoredPosition({0, 0});
  _rect->SetLocalScale({1, 1, 1});
  _rect->SetLocalRotation(0);
}

}  // namespace platform

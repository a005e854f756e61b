// One frame of a table-sized scene: 120 cards (plate with shadow, face, number) in four hands
// laid out by layout groups, 40 running tweens, component updates, and the draw list; then the
// same frame rasterised by the headless renderer at 1280x720.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// A card that does a little work every frame, as a card view checks its drag state.
class CardView : public Component {
 public:
  int frames = 0;

 protected:
  void Update() override { ++frames; }
};

struct TableScene {
  // Must stay the first member: the tweener and the UI system are built on its loop, and being
  // declared later they are also destroyed before it.
  ScopedEngine engine;
  Tweener tweens{engine.loop};
  UiSystem ui{engine.loop};

  TableScene() {
    auto* canvas = RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<Canvas>();
    canvas->sceneObject()->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    for (int hand = 0; hand < 4; ++hand) {
      auto* row = RectTransform::Create("Hand", canvas);
      row->SetSizeDelta({1200, 150});
      // The rows sit at y = -270, -90, 90 and 270, centred on the canvas, with a gap of 30 between
      // rows 150 high.
      row->SetAnchoredPosition({0, -270.0f + hand * 180});
      auto* group = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
      // Negative spacing makes the cards overlap: 90 wide, they start 40 apart, so thirty need 29
      // * 40 + 90 = 1250, slightly more than the row's 1200.
      group->spacing = -50;
      group->childAlignment = TextAnchor::MiddleCenter;
      for (int i = 0; i < 30; ++i) {
        auto* card = RectTransform::Create("Card", row);
        card->SetSizeDelta({90, 130});
        auto* plate = card->sceneObject()->AddComponent<Image>();
        plate->shape = Image::Shape::Rounded;
        plate->cornerRadius = 10;
        plate->shadow = true;
        auto* face = RectTransform::Create("Face", card);
        face->SetSizeDelta({76, 116});
        auto* faceImage = face->sceneObject()->AddComponent<Image>();
        faceImage->shape = Image::Shape::Rounded;
        faceImage->cornerRadius = 8;
        faceImage->color = Color::Hex(0x2f7de1);
        auto* label = RectTransform::Create("Rank", face);
        label->Stretch();
        auto* text = label->sceneObject()->AddComponent<Text>();
        // Ranks run from 1 to 12 and start over, so a hand of thirty has 1 to 12 twice and then 1
        // to 6.
        text->text = std::to_string(i % 12 + 1);
        text->fontSize = 40;
        text->bold = true;
        text->alignment = TextAnchor::MiddleCenter;
        card->sceneObject()->AddComponent<CardView>();
        // Picks the forty tweened cards by their number across hands: all thirty of hand 0 and the
        // first ten of hand 1.
        if (hand * 30 + i < 40) {
          // Looping keeps the load constant. A single half-second pass would be over after about
          // 15 steps of 1/30 s, and later frames would be measured without tweens.
          tweens
              .Value(card->sceneObject(), Vector3{1, 1, 1}, Vector3{1.1f, 1.1f, 1}, 0.5f,
                     [card](Vector3 s) { card->SetLocalScale(s); })
              .SetLoops(LoopType::PingPong);
        }
      }
    }
    engine.Step(1.0 / 30);  // first frame: starts, text caches
  }
};

void BM_SceneFrame(benchmark::State& state) {
  TableScene scene;
  for (auto _ : state) {
    // Steps by a fixed 1/30 s whatever the frame really took, so the animation advances equally on
    // fast and slow machines.
    scene.engine.Step(1.0 / 30);
    benchmark::DoNotOptimize(scene.ui.drawList().vertices().data());
  }
  // These counters describe the last frame only; they show whether two runs measured a scene of
  // the same size.
  state.counters["triangles"] = static_cast<double>(scene.ui.drawList().triangleCount());
  state.counters["batches"] = static_cast<double>(scene.ui.drawList().batches().size());
  state.counters["tweens"] = static_cast<double>(scene.tweens.activeCount());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

void BM_HeadlessRender1280x720(benchmark::State& state) {
  // The step in the scene's constructor has already filled the draw list. The loop below never
  // steps the engine, so it rasterises that same list each time and measures no layout or tween
  // work.
  TableScene scene;
  auto renderer = Renderer::Headless(1280, 720);
  for (auto _ : state) {
    renderer->Clear(Color::Hex(0x1f6b45));
    renderer->Draw(scene.ui.drawList());
  }
  state.counters["drawCalls"] = static_cast<double>(renderer->drawCalls());
}
BENCHMARK(BM_HeadlessRender1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

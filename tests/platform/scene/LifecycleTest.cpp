/*
 * Checks when and in what order the scene engine calls its components. Recorder components write
 * entries such as "a:Awake" into a journal, and a test changes activity, parents or scenes, steps
 * the engine and compares the journal. Many tests clear the journal after the setup, so that the
 * comparison holds just the calls under test. The last test uses a component of its own to follow
 * a singleton through scene loads.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;
using Journal = std::vector<std::string>;

TEST(Lifecycle, CallbacksRunInEngineOrder) {
  Journal j;  // outlives the engine, whose shutdown still writes to it
  ScopedEngine engine;
  auto* o = SceneObject::Create("a");
  auto* r = o->AddComponent<Recorder>(j, "a");
  // Both calls are made within AddComponent, as the object is active; Start waits for the first
  // step.
  EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(j.back(), "a:Start");
  // The first step runs Start and an update too, so two steps give 2.
  EXPECT_EQ(r->updates, 2);
  o->SetActive(false);
  engine.Step(0.1);
  EXPECT_EQ(r->updates, 2);
  o->SetActive(true);
  Handle<Recorder> h(r);
  Handle<SceneObject> ho(o);
  // The callbacks run and the handles turn null within this call, while the memory stays until the
  // next step.
  Destroy(o);
  EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnEnable",
                        "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(h);
  EXPECT_FALSE(ho);
  engine.Step(0.1);  // memory goes here; the handles stay null
  EXPECT_EQ(h.get(), nullptr);
}

TEST(Lifecycle, InactiveParentDefersAwakeUntilActivated) {
  Journal j;  // outlives the engine, whose shutdown still writes to it
  ScopedEngine engine;
  auto* parent = SceneObject::Create("p");
  parent->SetActive(false);
  auto* child = SceneObject::Create("c", parent);
  auto* r = child->AddComponent<Recorder>(j, "c");
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  // The search passes over inactive objects unless its argument is true.
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), r);
  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable"}));
  // A disabled component awakes with its object but does not enable.
  auto* off = SceneObject::Create("off");
  // Deactivated before the component is added, so that Awake is held back until the component has
  // been disabled.
  off->SetActive(false);
  auto* r2 = off->AddComponent<Recorder>(j, "off");
  r2->SetEnabled(false);
  off->SetActive(true);
  EXPECT_EQ(j.back(), "off:Awake");
  Destroy(off);  // never enabled: no OnDisable
  EXPECT_EQ(j.back(), "off:OnDestroy");
}

TEST(Lifecycle, DestroyingAParentEndsItsChildrenAndIgnoresRepeats) {
  Journal j;  // outlives the engine, whose shutdown still writes to it
  ScopedEngine engine;
  auto* parent = SceneObject::Create("p");
  parent->AddComponent<Recorder>(j, "p");
  auto* child = SceneObject::Create("c", parent);
  child->AddComponent<Recorder>(j, "c");
  j.clear();
  Handle<SceneObject> hc(child);
  Destroy(parent);
  Destroy(parent);
  Destroy(child);
  // OnDisable goes from parent to child, OnDestroy from child to parent. The repeated calls add
  // nothing.
  EXPECT_EQ(j, (Journal{"p:OnDisable", "c:OnDisable", "c:OnDestroy", "p:OnDestroy"}));
  EXPECT_FALSE(hc);
  EXPECT_EQ(engine.scenes->Find("c"), nullptr);
}

TEST(Lifecycle, ReparentingFollowsTheNewParentsActivityAndRefusesCycles) {
  Journal j;  // outlives the engine, whose shutdown still writes to it
  ScopedEngine engine;
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  auto* c = SceneObject::Create("c", a);
  c->AddComponent<Recorder>(j, "c");
  b->SetActive(false);
  j.clear();
  // Moving from an active parent to an inactive one disables the component, though the object's
  // own flag is unchanged.
  EXPECT_TRUE(c->SetParent(b));
  EXPECT_EQ(j, (Journal{"c:OnDisable"}));
  EXPECT_EQ(a->childCount(), 0u);
  EXPECT_EQ(b->GetChild(0), c);
  LogCapture log;
  // c is now a child of b, so this move would close a loop. The next one would make b its own
  // parent.
  EXPECT_FALSE(b->SetParent(c));
  EXPECT_FALSE(b->SetParent(b));
  EXPECT_TRUE(log.Contains("cannot move under"));
  auto* d = SceneObject::Create("d", b);
  d->SetAsFirstSibling();
  // d was added behind c; moving it to the front shifts c from 0 to 1.
  EXPECT_EQ(d->GetSiblingIndex(), 0u);
  EXPECT_EQ(c->GetSiblingIndex(), 1u);
  // The path starts at a root object and is followed although b is inactive.
  EXPECT_EQ(engine.scenes->GetActiveScene()->Find("b/c"), c);
}

TEST(Lifecycle, ApplicationEventsReachActiveComponentsOnly) {
  Journal j;  // outlives the engine, whose shutdown still writes to it
  ScopedEngine engine;
  SceneObject::Create("on")->AddComponent<Recorder>(j, "on");
  auto* off = SceneObject::Create("off");
  off->AddComponent<Recorder>(j, "off");
  off->SetActive(false);
  j.clear();
  engine.scenes->SetApplicationPaused(true);
  engine.scenes->SetApplicationPaused(true);  // no change, no event
  engine.scenes->SetApplicationFocused(false);
  engine.scenes->SetApplicationPaused(false);
  EXPECT_EQ(j, (Journal{"on:Pause", "on:Blur", "on:Resume"}));
  j.clear();
  engine.scenes->Shutdown();
  // Only the first entry is compared, because the shutdown goes on to write more.
  EXPECT_EQ(j.front(), "on:Quit");
}

namespace {
class Manager : public Component {
 public:
  // A handle turns null when its object is destroyed, so this static does not dangle after an
  // engine has shut down.
  static inline Handle<Manager> instance;
  static inline int starts = 0;

 protected:
  void Awake() override {
    // A later copy fails to claim the handle and must return here, before it does any work of its
    // own.
    if (!ClaimSingleton(instance, this)) return;
    ++starts;
  }
};
}  // namespace

TEST(Lifecycle, FirstSingletonWinsAndSurvivesSceneLoads) {
  ScopedEngine engine;
  // The counter is static and would keep its value if the test ran again in the same process.
  Manager::starts = 0;
  engine.scenes->RegisterScene(
      "Boot", [](Scene&) { SceneObject::Create("GameManager")->AddComponent<Manager>(); });
  engine.scenes->RegisterScene("Other", [](Scene&) {});
  engine.scenes->LoadScene("Boot");
  Manager* first = Manager::instance.get();
  ASSERT_NE(first, nullptr);
  // Claiming has moved the object out of "Boot", which is why the next scene load does not destroy
  // it.
  EXPECT_EQ(first->sceneObject()->scene(), &engine.scenes->persistentScene());
  engine.scenes->LoadScene("Other");
  engine.scenes->LoadScene("Boot");  // its copy destroys itself at once
  EXPECT_EQ(Manager::instance.get(), first);
  EXPECT_EQ(Manager::starts, 1);
  // The copy is already left out of the search, without a step in between.
  EXPECT_EQ(engine.scenes->FindObjectsOfType<Manager>().size(), 1u);
  engine.scenes->Shutdown();
  // The shutdown destroys the objects of the persistent scene too.
  EXPECT_FALSE(Manager::instance);
}

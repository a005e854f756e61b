/*
 * Checks work that a component puts off: calls by method name, closures, repeats and coroutine
 * routines. Worker counts its runs in fired, and Fixture hangs it on an object below a parent, so
 * that work can be stopped at component, object, parent or scene level. Tests move time either by
 * advancing the scheduler directly or by stepping whole engine frames, which lets them place a
 * check just before and just after a due time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Recorder.h"

using namespace platform;

namespace {

// A component whose delayed work counts into `fired`.
class Worker : public Component {
 public:
  int fired = 0;
  // Game time at each Tick, used to check when calls ran and not just how often.
  std::vector<double> at;
  Worker() {
    // Invoke finds the method by this string, so it must be registered before a call by name comes
    // due.
    DefineMethod("Tick", [this] {
      ++fired;
      at.push_back(CurrentClock().time());
    });
  }
  // Counts 1 at once, 2 after a second and 3 one frame later, so fired tells how far the routine
  // got. The token is taken by value because the coroutine must keep its own copy while suspended.
  Task<> Steps(CancellationToken token) {
    ++fired;
    co_await WaitForSeconds(1.0, token);
    ++fired;
    co_await NextFrame(token);
    ++fired;
  }
};

struct Fixture {
  ScopedEngine engine;
  // The members build on one another: engine must exist before the objects, and each object before
  // what is placed on it. Their order of declaration is the order of construction.
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* object = SceneObject::Create("worker", parent);
  Worker* worker = object->AddComponent<Worker>();
  // Steps of an eighth of a second add up without rounding, so eight frames reach 1.0 s exactly.
  void Frames(int n, double dt = 0.125) {  // exact in binary
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

}  // namespace

TEST(TimedWork, InvokeFollowsGameTime) {
  Fixture f;
  f.worker->Invoke("Tick", 1.0);
  EXPECT_TRUE(f.worker->IsInvoking("Tick"));
  f.engine.runtime->scheduler.Advance(0.9);
  EXPECT_EQ(f.worker->fired, 0);
  f.engine.runtime->scheduler.Advance(0.1);
  EXPECT_EQ(f.worker->fired, 1);
  EXPECT_FALSE(f.worker->IsInvoking());
  // Paused game time holds scaled calls back.
  f.worker->Invoke("Tick", 0.5);
  f.engine.runtime->clock.SetTimeScale(0);
  f.engine.runtime->scheduler.Advance(5);
  EXPECT_EQ(f.worker->fired, 1);
  f.engine.runtime->clock.SetTimeScale(2);
  // At time scale 2 a quarter second counts as 0.5 s of game time, just the delay of the waiting
  // call. The 5 s passed at scale 0 counted for nothing.
  f.engine.runtime->scheduler.Advance(0.25);
  EXPECT_EQ(f.worker->fired, 2);
}

TEST(TimedWork, RepeatingCallsAndCancelByName) {
  Fixture f;
  f.worker->InvokeRepeating("Tick", 0.5, 1.0);
  f.worker->Invoke("Other", 0.2, [] {});
  f.engine.runtime->scheduler.Advance(2.6);
  // One long advance still runs each call at its own due time: first after 0.5, then every 1.0.
  // The clock reads 0.5, 1.5 and 2.5 inside the calls, not 2.6.
  EXPECT_EQ(f.worker->at, (std::vector<double>{0.5, 1.5, 2.5}));
  f.worker->CancelInvoke("Tick");
  EXPECT_FALSE(f.worker->IsInvoking("Tick"));
  f.engine.runtime->scheduler.Advance(3);
  EXPECT_EQ(f.worker->fired, 3);
  LogCapture log;
  f.worker->Invoke("Missing", 0);
  f.engine.runtime->scheduler.Advance(0);
  EXPECT_TRUE(log.Contains("no method 'Missing'"));
}

TEST(TimedWork, RoutineStepsThroughWaitsAndFrames) {
  Fixture f;
  auto handle =
      f.worker->StartRoutine("Steps", [w = f.worker](CancellationToken t) { return w->Steps(t); });
  EXPECT_EQ(f.worker->fired, 1);  // runs at once up to the first wait
  EXPECT_TRUE(f.worker->IsRoutineRunning("Steps"));
  f.Frames(8);  // 1.0 s
  EXPECT_EQ(f.worker->fired, 2);
  // The wait ended in the eighth frame, but NextFrame holds the last step back for one more.
  f.Frames(1);
  EXPECT_EQ(f.worker->fired, 3);
  EXPECT_FALSE(f.worker->IsRoutineRunning(handle));
}

TEST(TimedWork, StoppingByNameOrHandleEndsOnlyThatRoutine) {
  Fixture f;
  // The closure holds a plain pointer to the worker and just passes on the coroutine that Steps
  // returns, so one body can serve three separate routines.
  auto body = [w = f.worker](CancellationToken t) { return w->Steps(t); };
  f.worker->StartRoutine("A", body);
  auto b = f.worker->StartRoutine("B", body);
  f.worker->StartRoutine("C", body);
  f.worker->StopRoutine("A");
  f.worker->StopRoutine(b);
  EXPECT_FALSE(f.worker->IsRoutineRunning("B"));
  // 12 frames are 1.5 s, enough for the one-second wait and the frame after it.
  f.Frames(12);
  EXPECT_EQ(f.worker->fired, 3 + 2);  // three starts, then only C goes on
}

// Every way a component stops being active drops its delayed calls, closures and routines.
TEST(TimedWork, PendingWorkDiesWithItsComponent) {
  // Each entry is a label and one way of stopping the work, run against a fresh Fixture so that no
  // case sees what another left behind.
  const std::vector<std::pair<const char*, std::function<void(Fixture&)>>> cases = {
      {"component disabled", [](Fixture& f) { f.worker->SetEnabled(false); }},
      {"object deactivated", [](Fixture& f) { f.object->SetActive(false); }},
      {"parent deactivated", [](Fixture& f) { f.parent->SetActive(false); }},
      {"component destroyed", [](Fixture& f) { Destroy(f.worker); }},
      {"object destroyed", [](Fixture& f) { Destroy(f.object); }},
      {"scene unloaded",
       [](Fixture& f) { f.engine.scenes->UnloadScene(f.engine.scenes->GetActiveScene()); }},
  };
  for (auto& [label, stop] : cases) {
    SCOPED_TRACE(label);
    Fixture f;
    // Lives outside the worker, so it can still be checked after the worker has been destroyed.
    int late = 0;
    f.worker->Invoke("Tick", 0.5);
    f.worker->InvokeRepeating("Tick", 0.5, 0.5);
    f.worker->InvokeDelayed(0.5, [&late] { ++late; });
    f.worker->StartRoutine("Steps", [w = f.worker](CancellationToken t) { return w->Steps(t); });
    // At 0.25 s the calls due at 0.5 s and the routine's wait are all still pending. The routine's
    // first step alone has run, so fired is 1.
    f.Frames(2);
    Handle<Worker> alive(f.worker);
    stop(f);
    // A destroyed worker cannot be read, so its known count of 1 is used in its place.
    int firedAtStop = alive ? alive->fired : 1;
    // 30 frames are 3.75 s, well past every due time above, so anything left over would show up.
    f.Frames(30);
    EXPECT_EQ(late, 0);
    if (alive) {
      EXPECT_EQ(alive->fired, firedAtStop);
      EXPECT_FALSE(alive->IsInvoking());
      EXPECT_FALSE(alive->IsRoutineRunning("Steps"));
      // Enabled again, it starts from nothing: the old work does not come back.
      alive->SetEnabled(true);
      // Object and parent are switched on as well, since the cases turn off different levels.
      f.object->SetActive(true);
      f.parent->SetActive(true);
      f.Frames(30);
      EXPECT_EQ(alive->fired, firedAtStop);
    }
  }
}

TEST(TimedWork, NothingStartsOnAnInactiveComponentAndFailuresAreLogged) {
  Fixture f;
  f.object->SetActive(false);
  EXPECT_FALSE(f.worker->StartRoutine([w = f.worker](CancellationToken t) { return w->Steps(t); }));
  // A call made while inactive is dropped, not kept until the object is active again.
  f.worker->Invoke("Tick", 0);
  EXPECT_FALSE(f.worker->IsInvoking());
  f.object->SetActive(true);
  LogCapture log;
  // The throw comes after a wait, so it happens in a later frame and not inside StartRoutine. The
  // closure captures nothing because captures belong to the closure object, which a suspended
  // coroutine does not keep alive.
  f.worker->StartRoutine("Throws", [](CancellationToken t) -> Task<> {
    co_await WaitForSeconds(0.1, t);
    throw std::runtime_error("broken step");
  });
  f.Frames(3);
  EXPECT_TRUE(log.Contains("broken step"));
  EXPECT_FALSE(f.worker->IsRoutineRunning("Throws"));
}

TEST(TimedWork, WorkScheduledInAwakeOfAFactoryBuiltSceneRuns) {
  ScopedEngine engine;
  struct Boot : Component {
    void Awake() override {
      // Awake runs as part of loading the scene, and the call scheduled here must survive the end
      // of that load.
      Invoke("LoadLevel", 1.0, [] { SceneManager::Current().LoadSceneAsync("Next"); });
    }
  };
  engine.scenes->RegisterScene("Boot",
                               [](Scene&) { SceneObject::Create("b")->AddComponent<Boot>(); });
  engine.scenes->RegisterScene("Next", [](Scene&) {});
  engine.scenes->LoadScene("Boot");
  engine.runtime->scheduler.Advance(0.9);
  // A frame of zero length lets a requested load finish without adding game time. At 0.9 s nothing
  // has been requested, so Boot stays.
  engine.Step(0);
  EXPECT_EQ(engine.scenes->GetActiveScene()->name(), "Boot");
  engine.runtime->scheduler.Advance(0.1);
  engine.Step(0);
  EXPECT_EQ(engine.scenes->GetActiveScene()->name(), "Next");
}

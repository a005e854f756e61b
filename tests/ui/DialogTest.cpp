/*
 * Drives the dialog overlay through its static facade and checks who gets an answer, when, and
 * what stays on screen. Each test shows something, runs the fixture's clock past the fades,
 * presses a button or goes back, and runs on. Time matters throughout, as a press is normally
 * answered half a second later, and many tests act inside that gap to show that an answer is not
 * repeated, lost or given to the wrong dialog.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "UiFixture.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"

namespace {

struct Answer {
  bool response;
  bool didCancel;
  double at;
  // Leaves out the time, so expected answers can be written with 0 for it; the test that cares
  // about timing checks it separately.
  friend bool operator==(const Answer& a, const Answer& b) {
    return a.response == b.response && a.didCancel == b.didCancel;
  }
};

struct DialogFixture : UiFixture {
  DialogBox* facade = nullptr;
  std::vector<Answer> answers;

  DialogFixture() {
    auto* o = platform::SceneObject::Create("Dialogs");
    facade = o->AddComponent<DialogBox>();
    // Has to be set before the first dialog is shown, since the overlay is built from it.
    facade->prefab = BuildDialogOverlay;
  }
  Dialog& box() { return *facade->messageBox(); }
  Dialog::Callback Record() {
    // Captures the fixture, which therefore has to outlive each dialog that holds this callback.
    return [this](bool r, bool c) { answers.push_back({r, c, Now()}); };
  }
  float DialogAlpha() { return box().dialogScreenCanvasGroup->alpha; }
  bool PanelActive() { return box().dialogPanel->activeSelf(); }
};

TEST(DialogTest, SecondDialogWhileOneShowsIsDropped) {
  DialogFixture f;
  bool secondCalled = false;
  DialogBox::Show("first", "body", "OK", f.Record());
  DialogBox::Show("second", "body", "OK", [&](bool, bool) { secondCalled = true; });
  // Most waits are 0.6 s because that is a little more than the 0.5 s between a press and its
  // answer.
  f.Run(0.6);
  EXPECT_TRUE(DialogBox::showingDialog());
  // The overlay shows titles in capitals, so "first" is expected as "FIRST".
  EXPECT_EQ(f.box().title->text, "FIRST");
  f.box().okButton->TriggerClick();
  f.Run(0.6);
  EXPECT_EQ(f.answers, (std::vector<Answer>{{true, false, 0}}));
  // The dropped dialog is not queued either: its callback stays silent even after the first one
  // has closed.
  EXPECT_FALSE(secondCalled);
}

TEST(DialogTest, AnswersArriveAfterTheFadeOrAtOnceWhenAsked) {
  struct Case {
    bool skipDelay;
    bool yes;
    double delay;
  };
  // Skipping the delay works for yes alone: a no still waits out the 0.5 s, as the third case
  // shows.
  for (auto [skip, yes, delay] : {Case{false, true, 0.5}, Case{true, true, 0},
                                  Case{true, false, 0.5}, Case{false, false, 0.5}}) {
    DialogFixture f;
    DialogBox::Show("Quit", "Leave the table?", "Yes", "No", f.Record(), false, skip);
    f.Run(0.6);
    const double pressed = f.Now();
    (yes ? f.box().yesButton : f.box().noButton)->TriggerClick();
    f.Run(1.0);
    ASSERT_EQ(f.answers.size(), 1u) << skip << yes;
    EXPECT_EQ(f.answers[0], (Answer{yes, false, 0}));
    EXPECT_NEAR(f.answers[0].at - pressed, delay, 0.04) << skip << yes;
    EXPECT_FALSE(DialogBox::showingDialog());
  }
}

TEST(DialogTest, DialogOpenedFromAnAnswerShowsAndStaysVisible) {
  // The two rounds differ in when the second dialog opens: after the first one's fade-out, or at
  // the press itself, before that fade has run.
  for (bool skip : {false, true}) {
    DialogFixture f;
    bool nextAnswered = false;
    DialogBox::Show(
        "One", "b", "Yes", "No",
        [&](bool, bool) {
          DialogBox::Show("Two", "b", "OK", [&](bool, bool) { nextAnswered = true; });
        },
        false, skip);
    f.Run(0.6);
    f.box().yesButton->TriggerClick();
    // Long enough for a leftover fade-out of the first dialog to finish and hide the second, if it
    // were still running.
    f.Run(1.5);
    EXPECT_TRUE(DialogBox::showingDialog()) << skip;
    EXPECT_EQ(f.box().title->text, "TWO");
    EXPECT_TRUE(f.PanelActive());
    EXPECT_FLOAT_EQ(f.DialogAlpha(), 1) << skip;  // the first one's fade-out did not touch it
    EXPECT_FALSE(nextAnswered);
  }
}

TEST(DialogTest, OnePressOneAnswer) {
  DialogFixture f;
  DialogBox::Show("t", "b", "Yes", "No", f.Record());
  f.Run(0.6);
  f.box().yesButton->TriggerClick();
  // Two presses with no frame between them; the no below comes 0.1 s later, in the middle of the
  // fade. Neither may add to the first answer.
  f.box().yesButton->TriggerClick();
  f.Run(0.1);
  f.box().noButton->TriggerClick();
  f.Run(1.0);
  EXPECT_EQ(f.answers, (std::vector<Answer>{{true, false, 0}}));
}

TEST(DialogTest, KeptDialogAnswersAndStaysOpenAgainstBack) {
  DialogFixture f;
  // The last argument keeps the dialog open after its answer.
  DialogBox::Show("Update", "A new version is out", "OK", f.Record(), true);
  f.Run(0.6);
  f.box().okButton->TriggerClick();
  // Going back neither closes a kept dialog nor adds a cancel to the answer it has already given.
  DialogBox::CloseDialogWithCancelCallback();
  f.Run(0.6);
  EXPECT_EQ(f.answers, (std::vector<Answer>{{true, false, 0}}));
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(f.PanelActive());
}

TEST(DialogTest, CancelsAnswerFalseTrue) {
  DialogFixture f;
  DialogBox::Show("t", "b", "OK", f.Record());
  f.Run(0.6);
  DialogBox::CloseDialogWithCancelCallback();
  // No time has run since the close, so a cancel is answered at once, unlike a button press.
  EXPECT_EQ(f.answers, (std::vector<Answer>{{false, true, 0}}));
  f.box().okButton->TriggerClick();  // during the fade-out: no second answer
  f.Run(0.6);
  EXPECT_EQ(f.answers.size(), 1u);
  EXPECT_FALSE(DialogBox::showingDialog());
}

TEST(DialogTest, ForcedCloseAnswersOnlyAnOpenDialogAndOnce) {
  DialogFixture f;
  DialogBox::Show("t", "b", "OK", f.Record());
  f.Run(0.6);
  f.box().okButton->TriggerClick();
  f.Run(0.6);
  ASSERT_EQ(f.answers.size(), 1u);
  DialogBox::ForceCloseDialogWithCancelCallback();  // nothing shows: no stale cancel
  EXPECT_EQ(f.answers.size(), 1u);

  DialogBox::Show("t", "b", "OK", f.Record());
  // A single frame, so the forced close comes while the dialog is still opening.
  f.Frame();
  DialogBox::ForceCloseDialogWithCancelCallback();
  // The second call finds nothing open and must not repeat the cancel.
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_EQ(f.answers.back(), (Answer{false, true, 0}));
  EXPECT_EQ(f.answers.size(), 2u);
  // Checked without running the clock: a forced close hides the panel at once instead of fading
  // it.
  EXPECT_FALSE(f.PanelActive());
}

TEST(DialogTest, LoadingScreenHidesTheDialogWithoutItsAnswer) {
  DialogFixture f;
  DialogBox::Show("t", "b", "OK", f.Record());
  f.Run(0.6);
  DialogBox::ShowLoadingScreen("Connecting");
  f.Run(0.6);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(f.PanelActive());
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  // The caller of the hidden dialog hears nothing, not even a cancel.
  EXPECT_TRUE(f.answers.empty());
  // A yes/no question replaces the loading screen.
  DialogBox::Show("t", "b", "Yes", "No", f.Record());
  f.Run(0.6);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_FALSE(f.box().loadingScreen->activeSelf());
  EXPECT_TRUE(DialogBox::showingDialog());
}

TEST(DialogTest, LoadingScreenShownTwiceOnlyChangesItsText) {
  DialogFixture f;
  int cancels = 0;
  DialogBox::ShowLoadingScreen("First", false);
  // Asks for a cancellable screen with a callback, but while one is already up only the text is
  // taken over.
  DialogBox::ShowLoadingScreen("Second", true, [&] { ++cancels; });
  f.Run(0.6);
  EXPECT_EQ(f.box().loadingText->text, "Second");
  EXPECT_FALSE(DialogBox::HandleBack());  // still not cancellable
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(cancels, 0);
}

TEST(DialogTest, LoadingShownAgainDuringItsFadeOutStaysUp) {
  DialogFixture f;
  DialogBox::ShowLoadingScreen("Joining");
  f.Run(0.6);
  DialogBox::HideLoadingScreen();
  // Stops inside the fade-out, so the next call meets a screen that is on its way out.
  f.Run(0.2);
  DialogBox::ShowLoadingScreen("Joining again");
  // Runs well past the point where the first fade-out would have ended and switched the screen
  // off.
  f.Run(1.0);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(f.box().loadingScreen->activeSelf());
  EXPECT_FLOAT_EQ(f.box().loadingScreenCanvasGroup->alpha, 1);
}

TEST(DialogTest, BackCancelsACancellableLoadingScreenOnce) {
  DialogFixture f;
  std::vector<double> cancels;
  DialogBox::ShowLoadingScreen("Searching", true, [&] { cancels.push_back(f.Now()); });
  f.Run(0.6);
  const double pressed = f.Now();
  EXPECT_TRUE(DialogBox::HandleBack());
  // The first call has already used up the cancel, so this one reports that there was nothing to
  // handle.
  EXPECT_FALSE(DialogBox::HandleBack());
  f.Run(1.0);
  ASSERT_EQ(cancels.size(), 1u);
  // Unlike the cancel of a dialog, this callback waits for the fade-out to end.
  EXPECT_NEAR(cancels[0] - pressed, 0.5, 1e-9);
  EXPECT_FALSE(f.box().loadingScreen->activeSelf());
}

TEST(DialogTest, OnlyACancellableLoadingScreenShowsItsCancelButton) {
  DialogFixture f;
  DialogBox::ShowLoadingScreen("Saving");
  f.Run(0.6);
  // The button stays hidden because nothing was said about cancelling, which shows that the
  // default is not cancellable.
  EXPECT_FALSE(f.box().cancelLoadingButton->sceneObject()->activeSelf());
  DialogBox::HideLoadingScreen();
  f.Run(0.6);
  int cancels = 0;
  DialogBox::ShowLoadingScreen("Searching", true, [&] { ++cancels; });
  f.Run(0.6);
  ASSERT_TRUE(f.box().cancelLoadingButton->sceneObject()->activeSelf());
  f.box().cancelLoadingButton->TriggerClick();
  f.Run(1.0);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
}

TEST(DialogTest, ToastTimerRestartsWithEachToast) {
  DialogFixture f;
  DialogBox::ShowToastMessage("Saved", 2);
  f.Run(1.0);
  DialogBox::ShowToastMessage("Saved again", 2);
  // By now 2.9 s have passed since the first toast. Had its 2 s timer kept running, the toast
  // would be gone.
  f.Run(1.9);
  EXPECT_TRUE(f.box().toastScreen->activeSelf());
  EXPECT_FLOAT_EQ(f.box().toastScreenCanvasGroup->alpha, 1);
  f.Run(0.7);  // 2 s after the second, plus the fade
  EXPECT_FALSE(f.box().toastScreen->activeSelf());
  EXPECT_EQ(f.box().toastText->text, "Saved again");
}

// A toast over the table must not eat the press meant for the button under it.
TEST(DialogTest, PressesGoThroughAShownToast) {
  UiFixture f;
  auto* canvas = platform::RectTransform::Create("DialogCanvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  auto* facade = canvas->sceneObject()->AddComponent<DialogBox>();
  facade->prefab = BuildDialogOverlay;
  auto* below = platform::RectTransform::Create("Below", canvas);
  below->Stretch();
  // Puts the image beneath the overlay; stretched over the whole canvas, it lies under every point
  // of the toast.
  below->SetAsFirstSibling();
  below->sceneObject()->AddComponent<platform::Image>();
  DialogBox::ShowToastMessage("Saved", 2);
  f.Run(0.5);
  platform::SceneObject* toast = facade->messageBox()->toastScreen;
  ASSERT_TRUE(toast->activeInHierarchy());
  auto* rect = toast->GetComponent<platform::RectTransform>();
  // Aims at the middle of the toast, turned from its own coordinates into the world's, so the ray
  // surely crosses it.
  platform::Graphic* hit = f.ui.Raycast(rect->localToWorld().Apply(rect->rect().center()));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), below->sceneObject());
}

TEST(DialogTest, NothingHappensWithoutAnOverlay) {
  UiFixture f;
  auto* o = platform::SceneObject::Create("Dialogs");
  auto* facade = o->AddComponent<DialogBox>();
  // Builds an object without a Dialog on it, so the facade finds no overlay to use.
  facade->prefab = [](platform::SceneObject* parent) {
    return platform::SceneObject::Create("NotADialog", parent);
  };
  bool called = false;
  DialogBox::Show("t", "b", "OK", [&](bool, bool) { called = true; });
  DialogBox::ShowLoadingScreen("x");
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(facade->messageBox(), nullptr);
  // The builder is cleared even though it gave no dialog, so later calls do not run it again.
  EXPECT_FALSE(facade->prefab);
  EXPECT_FALSE(called);
}

}  // namespace

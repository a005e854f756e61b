/*
 * Decides on and runs the rate-us prompt, and opens the store pages. Rate gathers the stored
 * answers and the state of the moment, lets DecideRatePrompt choose, applies the flags it returns
 * and then shows the dialog for the chosen step. A yes to the enjoyment question leads a second
 * later to the rating request, and accepting that leads to RateNow.
 */
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/StoreLinks.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/RateUsRules.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

void IntroScreenUIController::ShowMoreGamesWindow() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  if (!data) return;
  OpenPage(StoreLinks::DeveloperPage(data->baseGoogleLink(), data->androidDeveloperID()));
}

// ---- The rate-us prompt, 3 s after each main-menu show

void IntroScreenUIController::Rate() {
  const Velmora::RateAnswers answers{PlayerPreference::launchCount(), PlayerPreference::didRate(),
                                     PlayerPreference::enjoyingTheGame(),
                                     PlayerPreference::askedOnceIfEnjoyingTheGame()};
  const Velmora::RateMoment moment{IsAnyWindowOpen(), Game::isConnectedToInternet(),
                                   Game::didShowRateUsDialog};
  const Velmora::RateDecision decision = Velmora::DecideRatePrompt(answers, moment);
  // Both flags are applied before the switch, whatever the step, Nothing included.
  if (decision.forgetAsked) PlayerPreference::askedOnceIfEnjoyingTheGame(false);
  if (decision.marksRun) Game::didShowRateUsDialog = true;
  switch (decision.step) {
    case Velmora::RateStep::RatingRequest:
      ShowRateUsRequestDialog();
      break;
    case Velmora::RateStep::AskIfEnjoying: {
      // The answer comes later, when the menu may be gone, so the callback holds a handle and
      // tests it.
      Handle<IntroScreenUIController> self = this;
      DialogBox::Show(GameTitle(), Text(LKeys::AREYOUENJOYING), Text(LKeys::YES), Text(LKeys::NO),
                      [self](bool yes, bool cancelled) {
                        // A cancelled question stores nothing, so both preferences keep their
                        // earlier values.
                        if (!self || cancelled) return;
                        PlayerPreference::askedOnceIfEnjoyingTheGame(true);
                        PlayerPreference::enjoyingTheGame(yes);
                        if (!yes) return;
                        // The handle is tested again because the menu can also go away during this
                        // second.
                        self->InvokeDelayed(1, [self] {
                          if (self) self->ShowRateUsRequestDialog();
                        });
                      });
      break;
    }
    case Velmora::RateStep::Nothing:
      break;
  }
}

void IntroScreenUIController::ShowRateUsRequestDialog() {
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(GameTitle(), Text(LKeys::RATEUSREQUEST), Text(LKeys::RATENOW), Text(LKeys::LATER),
                  [self](bool rate, bool cancelled) {
                    // Later and a cancel store nothing here.
                    if (self && rate && !cancelled) self->RateNow();
                  });
}

void IntroScreenUIController::RateNow() {
  if (!CheckIfConnectedToInternet(true, {})) return;
  // Stored only once the connection check has passed, and before the page opens: it records the
  // choice to rate, not a finished rating.
  PlayerPreference::didRate(true);
  OpenPage(StoreLinks::AppPage(kApplicationId));
}

/*
 * Decides from the stored answers and the current moment whether to prompt, leaving it to the
 * caller to carry out the returned flags.
 */
#include "menu/RateUsRules.h"

namespace Velmora {

RateDecision DecideRatePrompt(const RateAnswers& a, const RateMoment& m) {
  RateDecision d;
  if (m.windowOpen) return d;
  const int launch = a.launchCount;
  // At launch 20 a player who said no counts as unasked within this same call, so the question can
  // come up again at once.
  d.forgetAsked = launch > 1 && launch % 20 == 0 && a.askedOnce && !a.didRate && !a.enjoying;
  const bool askedOnce = a.askedOnce && !d.forgetAsked;
  if (launch < 2 || launch % 5 != 0 || !m.internet || a.didRate) return d;
  if (m.promptedThisRun) return d;
  // Set even when step stays Nothing.
  d.marksRun = true;
  if (a.enjoying) {
    d.step = RateStep::RatingRequest;
  } else if (!askedOnce) {
    d.step = RateStep::AskIfEnjoying;
  }
  return d;
}

}  // namespace Velmora

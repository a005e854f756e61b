#pragma once

namespace Velmora {

// What the rate-us prompt does on one main-menu show.
enum class RateStep { Nothing, AskIfEnjoying, RatingRequest };

// The player's answers so far, kept in the preferences.
struct RateAnswers {
  int launchCount = 0;
  bool didRate = false;
  bool enjoying = false;
  bool askedOnce = false;
};

// Where the run stands when the prompt is due.
struct RateMoment {
  bool windowOpen = false;
  bool internet = false;
  bool promptedThisRun = false;
};

struct RateDecision {
  RateStep step = RateStep::Nothing;
  // A player who said no is asked again every twentieth launch.
  bool forgetAsked = false;
  // At most one prompt a run.
  bool marksRun = false;
};

// Every fifth launch from the second on, online, until the player rated: ask whether the game is
// enjoyed, or go straight to the rating request for a player who said yes.
RateDecision DecideRatePrompt(const RateAnswers& answers, const RateMoment& moment);

}  // namespace Velmora

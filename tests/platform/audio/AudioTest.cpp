/*
 * Runs the same kind of calls against two audio backends. NullAudio is examined through its played
 * counter and music state, while the backend from Audio::CreateBest has to decode a real clip and
 * play it on SDL's dummy device.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/audio/Audio.h"

using namespace platform;

TEST(Audio, NullBackendFindsClipsCountsPlaysAndRefusesPathsOutsideTheAssets) {
  NullAudio audio;
  auto tap = audio.Load("ButtonTap");
  ASSERT_NE(tap, nullptr) << "assets/FX/ButtonTap.wav is made by the effect generator";
  EXPECT_EQ(audio.Load("ButtonTap"), tap);  // cached
  for (const char* bad :
       {"../CMakeLists.txt", "FX/../../README.md", "/etc/passwd", "", "Missing"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(audio.LoadPath(bad), nullptr);
  }
  audio.PlayOneShot(tap, 1);
  audio.SetEffectsMuted(true);
  audio.PlayOneShot(tap, 1);
  // Two plays were asked for, but the second came after muting and is not counted, which leaves 1.
  EXPECT_EQ(audio.played["FX/ButtonTap"], 1);
  audio.PlayMusic(tap, 1, true);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.StopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST(Audio, MixerBackendDecodesAndPlaysOnADummyDevice) {
  // Has to be set before the backend is created, because SDL reads the variable when it opens its
  // audio driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  LogCapture log;
  auto audio = Audio::CreateBest(false);
  auto clip = audio->Load("ButtonTap");
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(clip->length, 0.0f);
  EXPECT_LT(clip->length, 10.0f);
  audio->PlayOneShot(clip, 0.5f);
  audio->PlayOneShot(clip, 0.5f);  // effects overlap
  audio->PlayMusic(clip, 1, true);
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->SetMusicMuted(true);
  audio->StopMusic();
  // Muting came first, so stopping has to work on muted music too.
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_EQ(audio->Load("NoSuchClip"), nullptr);
  EXPECT_EQ(audio->Load("NoSuchClip"), nullptr);
  // The second miss is not logged again.
  auto first = log.text().find("NoSuchClip");
  EXPECT_EQ(log.text().find("NoSuchClip", first + 1), std::string::npos);
}

/*
 * Plays a clip through the effects and music channels and checks, on a backend that counts calls,
 * that mute, volume, pause and stop reach it.
 */
#include <gtest/gtest.h>

#include "app/GameAudio.h"
#include "core/SoundManager.h"
#include "platform/audio/Audio.h"

using namespace platform;

TEST(GameAudio, SoundManagerChannelsPlayThroughTheEngineBackend) {
  auto owned = std::make_unique<NullAudio>();
  // Taken before ownership moves to Audio, because the test reads the counters afterwards.
  NullAudio* audio = owned.get();
  Audio::Install(std::move(owned));
  InstallGameAudio();
  auto tap = SoundManager::clipLoader("FX/ButtonTap");
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(SoundManager::clipLoader("FX/NoSuchClip"), nullptr);
  EXPECT_EQ(SoundManager::clipLoader("../CMakeLists.txt"), nullptr);

  SoundChannel& fx = EffectsChannel();
  fx.PlayOneShot(tap, 1);
  fx.SetMute(true);
  fx.PlayOneShot(tap, 1);
  fx.SetMute(false);
  // Two plays were asked for, but the one made while muted does not count.
  EXPECT_EQ(audio->played["FX/ButtonTap"], 1);
  EXPECT_EQ(audio->effectStops, 1);  // muting silences what still sounds

  SoundChannel& music = MusicChannel();
  music.SetClip(tap);
  music.SetVolume(0.4f);
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FLOAT_EQ(audio->musicVolume, 0.4f);
  music.Pause();
  EXPECT_FALSE(music.isPlaying());
  EXPECT_TRUE(audio->musicPaused);
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(audio->musicPaused);
  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  // Takes the backend out again so that later tests do not play into it.
  Audio::Install(nullptr);
}

/*
 * Drives SoundManager with recording channels, an in-memory loader and switches, and an engine
 * stepped by hand, then checks what reached the channels. The fixture fills in the component's
 * sources, volumes and song inside a scene batch and then steps once, so that it starts with them
 * in place. The last test leaves out the fake switches and goes through stored preferences in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FakeSound.h"
#include "core/SoundManager.h"
#include "platform/scene/Engine.h"

namespace {

struct SoundFixture {
  platform::ScopedEngine engine;
  // Makes this one path fail to load; other paths yield a clip named after the path.
  FakeSoundResources resources{{"FX/ClickOne"}};
  FakeChannel music;
  FakeChannel sfx;
  std::shared_ptr<SoundClip> song = std::make_shared<SoundClip>("Music");

  // A handle, since a later copy is gone by the time this returns.
  platform::Handle<SoundManager> Make(const char* name = "Sound") {
    engine.scenes->BeginBatch();
    platform::Handle<SoundManager> s =
        platform::SceneObject::Create(name)->AddComponent<SoundManager>();
    s->musicSource = &music;
    s->sfxSource = &sfx;
    s->musicVolume = 0.5f;
    s->sfxVolume = 0.8f;
    s->backgroundMusicClip = song;
    engine.scenes->EndBatch();
    engine.Step(0.01);  // Start
    return s;
  }
};

TEST(SoundManagerTest, FirstCopyWinsAndStartsTheMusic) {
  SoundFixture f;
  auto first = f.Make();
  EXPECT_EQ(SoundManager::instance, first);
  EXPECT_EQ(f.music.plays, 1);
  EXPECT_EQ(f.music.clip(), f.song);
  EXPECT_FLOAT_EQ(f.music.volume(), 0.5f);
  EXPECT_FLOAT_EQ(f.sfx.volume(), 0.8f);

  auto second = f.Make("Second");
  // The handle is empty because the second copy is gone, and the play count below shows that it
  // did not restart the song on the shared channel.
  EXPECT_FALSE(second);
  EXPECT_EQ(SoundManager::instance, first);
  EXPECT_EQ(f.music.plays, 1);
}

TEST(SoundManagerTest, EffectsLoadOnceAndMissesAreRemembered) {
  SoundFixture f;
  auto s = f.Make();
  s->PlayOneShot(AudioClips::Ding, 1);
  s->PlayOneShot(AudioClips::Ding, 0.5f);
  s->PlayOneShot(AudioClips::ClickOne, 1);  // no such resource
  s->PlayOneShot(AudioClips::ClickOne, 1);
  // Four calls lead to two loads: the second Ding reuses the clip, and the second ClickOne does
  // not ask again for what was not found.
  EXPECT_EQ(f.resources.loads, (std::vector<std::string>{"FX/Ding", "FX/ClickOne"}));
  EXPECT_EQ(f.sfx.ShotNames(), (std::vector<std::string>{"FX/Ding", "FX/Ding"}));
  // The shot carries the 0.5 passed in, not multiplied by the channel's own 0.8.
  EXPECT_FLOAT_EQ(f.sfx.shots[1].volume, 0.5f);
}

TEST(SoundManagerTest, EffectsOffPlayAndLoadNothing) {
  SoundFixture f;
  auto s = f.Make();
  s->MuteSFX();
  EXPECT_FALSE(f.resources.sfx);
  EXPECT_TRUE(f.sfx.mute());
  s->PlayOneShot(AudioClips::Slide, 1);
  s->PlaySound(AudioClips::Slide, 1);
  s->PlayOneShot(AudioClips::Slide, 3, 1);
  // Gives the repeated effect time to show itself, as its three shots would be spread over 0.4
  // seconds.
  f.engine.Step(1);
  EXPECT_TRUE(f.sfx.shots.empty());
  EXPECT_TRUE(f.resources.loads.empty());
  s->ToggleFX();
  EXPECT_TRUE(f.resources.sfx);
  EXPECT_FALSE(f.sfx.mute());
  EXPECT_TRUE(f.sfx.shots.empty());  // unmuting plays nothing by itself
}

TEST(SoundManagerTest, RepeatedEffectIsSpacedByTwoTenths) {
  SoundFixture f;
  auto s = f.Make();
  const double t0 = platform::CurrentClock().time();
  s->PlayOneShot(AudioClips::Ding, 3, 1);
  // Twenty steps make 0.625 seconds, enough for the third shot at 0.4. As 0.2 is not a multiple of
  // 1/32, the tight tolerance also requires the clock to read the moment a shot was due, not the
  // end of the frame.
  for (int i = 0; i < 20; ++i) f.engine.Step(1.0 / 32);
  ASSERT_EQ(f.sfx.shots.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.sfx.shots[i].at - t0, 0.2 * i, 1e-9) << i;
}

TEST(SoundManagerTest, MusicSwitchKeepsThePreferenceAndDoesNotRestart) {
  SoundFixture f;
  auto s = f.Make();
  std::vector<bool> raised;
  // The event carries the mute state, not the preference: false from UnMuteMusic, true when the
  // music is toggled off and false when it is toggled on. Resuming and pausing raise nothing.
  auto sub = SoundManager::onMusicToggleEvent.Subscribe([&](bool m) { raised.push_back(m); });
  s->UnMuteMusic();  // already playing
  EXPECT_EQ(f.music.plays, 1);
  s->ToggleMusic();
  EXPECT_FALSE(f.resources.music);
  EXPECT_TRUE(f.music.mute());
  s->ResumeBGMusic();  // music off: stays quiet
  EXPECT_EQ(f.music.plays, 1);
  // Leaves the channel not playing, so switching the music on again has to call Play and not just
  // unmute.
  s->PauseBGMusic();
  s->ToggleMusic();
  EXPECT_TRUE(f.resources.music);
  EXPECT_FALSE(f.music.mute());
  EXPECT_EQ(f.music.plays, 2);  // it was not playing, so it starts again
  EXPECT_EQ(raised, (std::vector<bool>{false, true, false}));
}

TEST(SoundManagerTest, MusicOffAtStartStaysQuiet) {
  SoundFixture f;
  // Set before Make, whose engine step is where the music would start.
  f.resources.music = false;
  f.Make();
  EXPECT_EQ(f.music.plays, 0);
}

TEST(SoundManagerTest, EveryClipHasAGeneratedFile) {
  const char* root = std::getenv("VELMORA_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "run through ctest, which names the source folder";
  // Walks the enum's own table, so a clip added there without a sound file fails here.
  for (const auto& member : enums::kTable<AudioClips>.declared) {
    const auto path =
        std::filesystem::path(root) / "assets/FX" / (std::string(member.name) + ".wav");
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 44u) << path;
  }
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(root) / "assets/Music/BackgroundMusic.wav"));
  EXPECT_EQ(AudioClipResourcePath(AudioClips::Slide), "FX/Slide");
  // A value outside the enum gives no path rather than a made-up one.
  EXPECT_EQ(AudioClipResourcePath(static_cast<AudioClips>(99)), std::nullopt);
}

}  // namespace

#include "core/PlayerPreference.h"
#include "core/TempFolder.h"
#include "platform/storage/PreferencesStore.h"

namespace {

TEST(SoundManagerTest, FreshInstallPlaysMusicAndTheSwitchesPersist) {
  using platform::storage::PreferencesStore;
  TempFolder dir;
  // Points the shared store at a file of this test before the first-launch setup writes its
  // defaults.
  PreferencesStore::ResetShared(dir.File("prefs.json"));
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  {
    platform::ScopedEngine engine;
    // No FakeSoundResources here, so the manager's own switches are used and the toggles below end
    // up in the preferences.
    FakeChannel music, sfx;
    engine.scenes->BeginBatch();
    auto* s = platform::SceneObject::Create("Sound")->AddComponent<SoundManager>();
    s->musicSource = &music;
    s->sfxSource = &sfx;
    s->backgroundMusicClip = std::make_shared<SoundClip>("Music");
    engine.scenes->EndBatch();
    engine.Step(0.01);
    EXPECT_EQ(music.plays, 1);
    s->ToggleFX();
    s->ToggleMusic();
  }
  // Read after the engine is gone, so the answers come from the preferences and not from the
  // manager.
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  // The store is shared across tests, so it is reset to keep later ones off this test's file.
  PreferencesStore::ResetShared("");
}

}  // namespace

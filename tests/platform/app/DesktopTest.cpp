/*
 * Checks how web addresses are handed to the desktop and how programs are started. The first test
 * swaps the function held by spawnProgram() for a recorder, so OpenURL runs without launching
 * anything. The second calls the default function and waits for the effect on disk, and the last
 * reads back what it put on the clipboard.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app/Desktop.h"

using namespace platform;

namespace {

// Records what would have been started, and restores the real spawner afterwards.
struct RecordingSpawn {
  std::vector<std::vector<std::string>> started;
  // Initialised before the constructor body replaces the function, so it holds the one the
  // destructor has to put back.
  SpawnProgram previous = spawnProgram();
  RecordingSpawn() {
    // The lambda keeps a pointer to this object, so the object must not move while it is
    // installed.
    spawnProgram() = [this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      return Result<void>();
    };
  }
  ~RecordingSpawn() { spawnProgram() = previous; }
};

}  // namespace

TEST(Desktop, OnlyWebAddressesAreOpenedAndTheAddressIsOneArgument) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://velmora.example/store?id=1", true},
      {"http://127.0.0.1:7350/news", true},
      {"HTTPS://Velmora.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://velmora.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https://velmora.example/a b", false},
      {"https://velmora.example/$(reboot)\n", false},
      {"--help", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh recorder for each case, so the count starts at zero.
    RecordingSpawn spawn;
    const bool opened = OpenURL(c.url).ok();
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      ASSERT_EQ(spawn.started.size(), 1u);
      EXPECT_EQ(spawn.started[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_TRUE(spawn.started.empty());
    }
  }
  EXPECT_FALSE(IsWebAddress("https://velmora.example/" + std::string(3000, 'a')));
}

TEST(Desktop, TheDefaultSpawnerStartsTheProgramWithoutAShell) {
  // A file name that a shell would take apart; started directly it arrives whole.
  const auto dir = std::filesystem::temp_directory_path() / "velmora-desktop-test";
  std::filesystem::create_directories(dir);
  const auto target = dir / "a;b $(x)";
  // A file left by an earlier run would satisfy the check below without any spawn.
  std::filesystem::remove(target);
  ASSERT_TRUE(spawnProgram()({"touch", target.string()}).ok());
  // The program runs as its own process and may create the file after the call has returned, so
  // this polls for about 2 s (200 times 10 ms).
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(spawnProgram()({"velmora-no-such-program"}).ok());
}

TEST(Desktop, WithoutAWindowTheClipboardKeepsTheLastText) {
  auto& clipboard = ClipboardPort::Current();
  ASSERT_TRUE(clipboard.SetText("Room code: AB12").ok());
  EXPECT_EQ(clipboard.GetText(), "Room code: AB12");
}

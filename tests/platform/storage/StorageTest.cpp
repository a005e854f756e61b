/*
 * Checks the layers that keep data on disk: atomic file writes, typed preferences and a keyed
 * object store. Each test works in its own TempFolder. To prove that data was really saved, the
 * tests write with one store object and read with a new one, and they put broken text into the
 * file to see that a store still starts and can save again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/TempFolder.h"
#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ObjectStore.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using namespace platform::storage;

int CountFiles(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary) {
  TempFolder dir;
  std::string file = dir.File("a.txt");
  ASSERT_TRUE(WriteFileAtomically(file, "first"));
  ASSERT_TRUE(WriteFileAtomically(file, "second"));
  std::string text;
  ASSERT_TRUE(ReadFile(file, text));
  EXPECT_EQ(text, "second");
  // Counting the files in the folder reveals a temporary left behind by either write, whatever its
  // name.
  EXPECT_EQ(CountFiles(dir.path()), 1);
  // A missing parent folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(WriteFileAtomically(dir.File("missing/b.txt"), "x"));
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
}

TEST(PreferencesStore, TypesSurviveASaveAndTheWrongTypeReadsDefault) {
  TempFolder dir;
  std::string file = dir.File("prefs.json");
  {
    // This store ends with its block, so the next one can know the values only from the file.
    PreferencesStore store(file);
    store.SetInt("coins", 1000);
    store.SetFloat("volume", 1.0f);
    // Holds bytes beyond ASCII, which must come back unchanged.
    store.SetString("playerName", "Ana \xC3\xA9");
    ASSERT_TRUE(store.Save());
  }
  PreferencesStore store(file);
  EXPECT_EQ(store.GetInt("coins"), 1000);
  EXPECT_EQ(store.GetFloat("volume", 5), 1.0f);
  // The key exists as a float, so reading it as an int gives the default -1 and not a converted 1.
  EXPECT_EQ(store.GetInt("volume", -1), -1);
  EXPECT_EQ(store.GetString("playerName"), "Ana \xC3\xA9");
  EXPECT_EQ(store.GetString("absent", "dflt"), "dflt");
  store.DeleteAll();
  EXPECT_TRUE(store.values().empty());
}

TEST(PreferencesStore, CorruptFileIsKeptAsideAndStartsEmpty) {
  TempFolder dir;
  std::string file = dir.File("prefs.json");
  // Three kinds of damage: text that is not JSON, JSON whose top level is an array, and a
  // well-formed object with a string where an int belongs.
  for (const char* bad :
       {"{not json", "[1,2]", "{\"int\":{\"a\":\"x\"},\"float\":{},\"string\":{}}"}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(file) << bad;
    platform::LogCapture log;
    PreferencesStore store(file);
    EXPECT_TRUE(store.values().empty()) << bad;
    EXPECT_TRUE(log.Contains("kept as")) << bad;
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(file).values().size(), 0u);
    // Removes the copy that was set aside, so the next bad text starts without leftovers.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      if (e.path().string() != file) std::filesystem::remove(e.path());
    }
  }
}

TEST(ObjectStore, EntriesPersistUntilTheFileIsDeleted) {
  TempFolder dir;
  // The stores below are given no path, so the folder is set before the first one is made.
  SetDataFolder(dir.path());
  {
    ObjectStore store;
    EXPECT_FALSE(store.KeyExists("offlinesavedgame"));
    ASSERT_TRUE(store.Save("offlinesavedgame", "{\"a\":1}"));
    ASSERT_TRUE(store.Save("other", "x"));
  }
  ObjectStore store;
  EXPECT_TRUE(store.KeyExists("offlinesavedgame"));
  EXPECT_EQ(store.Load("offlinesavedgame").value_or(""), "{\"a\":1}");
  EXPECT_FALSE(store.Load("nothing").has_value());
  EXPECT_TRUE(store.DeleteFile());
  // The entry must be gone from this same store object too, not just from the disk.
  EXPECT_FALSE(store.KeyExists("other"));

  std::ofstream(store.path()) << "garbage";
  platform::LogCapture log;
  // Garbage in the file reads as having no entries, and the Save after it makes the store usable
  // again.
  EXPECT_FALSE(store.KeyExists("other"));
  EXPECT_TRUE(store.Save("k", "v"));
  EXPECT_EQ(store.Load("k").value_or(""), "v");
  SetDataFolder("");
}

}  // namespace

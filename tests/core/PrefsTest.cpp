/*
 * Tests the preferences store that keeps its values in prefs.json, working on real files in a
 * directory made for each test. The tests cover exact round trips, files that cannot be loaded,
 * values of unexpected kinds, a full disk and the world's own saving at the end of a frame. They
 * compare the file's text byte for byte, so they also fix its compact form and the sorted order of
 * its keys. The last two hand the store to a TestWorld, and there stepping the world triggers the
 * writes instead of a call to Save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/prefs/FilePrefsStore.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::TestWorld;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's files; remove_all then clears what an earlier run may have left under the same
        // name.
        dir = fs::temp_directory_path() /
              ("bladeline-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that cannot be opened reads as an empty string, so a missing file fails a comparison
    // with expected text rather than throwing.
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFileAsStringsAndNumbers) {
    {
        // SetUp leaves the directory absent, so the store itself has to create it before the file
        // can be written.
        engine::FilePrefsStore store(dir.string());
        store.SetString("Data", "{\"Game\":{}}");
        store.SetInt("AH_GA_Level", 3);
        store.Save();
    }
    // "Data" was set first but comes second, since keys are written in sorted order.
    EXPECT_EQ(Read(dir / "prefs.json"), R"({"AH_GA_Level":3,"Data":"{\"Game\":{}}"})");
    engine::FilePrefsStore again(dir.string());
    EXPECT_EQ(again.GetString("Data"), "{\"Game\":{}}");
    EXPECT_EQ(again.GetInt("AH_GA_Level", 1), 3);
    EXPECT_EQ(again.GetInt("Missing", 1), 1);
    EXPECT_EQ(again.GetString("AH_GA_Level", "dflt"), "dflt") << "another kind reads as absent";
    again.DeleteKey("Data");
    EXPECT_FALSE(again.HasKey("Data"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideAndTheRunStartsEmpty) {
    const std::string deep = "{\"a\":" + std::string(15000, '[') + std::string(15000, ']') + "}";
    // Four ways to fail: malformed text, valid JSON whose top level is not an object, a number
    // beyond the range of a double (about 1.8e308), and arrays nested 15000 deep.
    const std::string broken[] = {"{not json", "[1, 2]", R"({"a": 1e400})", deep};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text.substr(0, 40));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the store opens the file.
        std::ofstream(dir / "prefs.json") << text;
        engine::FilePrefsStore store(dir.string());
        EXPECT_TRUE(store.Entries().empty());
        ASSERT_FALSE(store.SetAsidePath().empty());
        EXPECT_EQ(Read(store.SetAsidePath()), text) << "the unreadable file is kept as it was";
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));
        store.SetInt("x", 1);
        store.Save();
        EXPECT_EQ(Read(dir / "prefs.json"), R"({"x":1})");
    }
}

TEST_F(PrefsTest, EveryValueIsKeptExactlyAndAWrongKindAffectsItsKeyAlone) {
    fs::create_directories(dir);
    // The text is already compact and sorted, so after one change and a save the whole file can be
    // compared. "big" is 2^64 - 1, too large for a signed 64-bit integer; "wide" is 2^32, which
    // would become 0 if cut to 32 bits.
    const std::string text =
        R"({"big":18446744073709551615,"f":1.25,"flag":true,"list":[1,{"x":null}],)"
        R"("name":"n","small":-7,"wide":4294967296})";
    std::ofstream(dir / "prefs.json") << text;
    std::ofstream(dir / "prefs.json.tmp") << "{\"torn";  // left by a killed run
    engine::FilePrefsStore store(dir.string());
    EXPECT_TRUE(store.SetAsidePath().empty()) << "one odd value does not set the file aside";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(store.GetString("name"), "n");
    EXPECT_EQ(store.GetInt("small"), -7);
    EXPECT_EQ(store.GetInt("wide", 5), 5) << "beyond 32 bits reads as absent, not truncated";
    EXPECT_EQ(store.GetInt64("wide"), 4294967296);
    EXPECT_EQ(store.GetInt("f", 9), 9);
    EXPECT_EQ(store.GetInt64("big", 9), 9);
    EXPECT_EQ(store.GetString("list", "d"), "d");
    store.SetInt("small", 8);
    store.Save();
    EXPECT_EQ(Read(dir / "prefs.json"),
              R"({"big":18446744073709551615,"f":1.25,"flag":true,"list":[1,{"x":null}],)"
              R"("name":"n","small":8,"wide":4294967296})");
}

TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndRetriesWithBackOff) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    fs::create_directories(dir);
    if (std::system(("mount -t tmpfs -o size=16k tmpfs \"" + dir.string() + "\"").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Declared before the world, so it is destroyed after it: the store is gone before the
    // unmount, and the unmount comes before TearDown removes the directory.
    struct Unmount {
        fs::path dir;
        ~Unmount() { std::system(("umount \"" + dir.string() + "\"").c_str()); }
    } unmount{dir};
    // This small file already takes up some of the 16 KB, so the filler written next uses up the
    // rest and leaves no room for the 6000 characters.
    std::ofstream(dir / "prefs.json") << R"({"Level":1})";
    { std::ofstream(dir / "filler", std::ios::binary) << std::string(16 * 1024, 'x'); }
    TestWorld tw;
    tw.World().SetPrefs(std::make_unique<engine::FilePrefsStore>(dir.string()));
    auto& store = engine::PrefsStore::Current();
    store.SetString("Data", std::string(6000, 'd'));
    tw.Step(60 * 60);  // a minute of frames
    EXPECT_EQ(Read(dir / "prefs.json"), R"({"Level":1})") << "the old file is intact";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_TRUE(store.SaveFailed());
    int warnings = 0, errors = 0;
    for (const auto& e : tw.Events("log")) {
        const engine::Value* level = e.Find("level");
        if (!level) continue;
        if (level->AsString() == "warning") ++warnings;
        if (level->AsString() == "error") ++errors;
    }
    // The whole minute of failing tries may produce one warning in total.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0) << "no line per frame";

    // Frees the space; the store must then recover by itself, with no new change and no call to
    // Save.
    fs::remove(dir / "filler");
    tw.Step(60 * 31);  // the longest wait between tries
    EXPECT_FALSE(store.SaveFailed());
    EXPECT_NE(Read(dir / "prefs.json").find(std::string(6000, 'd')), std::string::npos);
}

TEST_F(PrefsTest, TheWorldWritesAChangedStoreAtTheEndOfTheFrame) {
    TestWorld tw;
    tw.World().SetPrefs(std::make_unique<engine::FilePrefsStore>(dir.string()));
    tw.Step();
    EXPECT_TRUE(tw.Events("prefs_flush").empty()) << "nothing changed, nothing written";
    engine::PrefsStore::Current().SetInt("Level", 2);
    engine::PrefsStore::Current().SetInt("Level", 3);
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    tw.Step();
    EXPECT_EQ(Read(dir / "prefs.json"), R"({"Level":3})");
    // Two changes within one frame are reported one by one as prefs_set, but lead to a single
    // write holding the last value.
    EXPECT_EQ(tw.Events("prefs_flush").size(), 1u);
    auto sets = tw.Events("prefs_set");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].Find("key")->AsString(), "Level");
    EXPECT_EQ(sets[1].Find("value")->AsInt(), 3);
}

}  // namespace

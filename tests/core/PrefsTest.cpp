#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/FilePrefsStore.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::TestWorld;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bladeline-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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
        engine::FilePrefsStore store(dir.string());
        store.SetString("Data", "{\"Game\":{}}");
        store.SetInt("AH_GA_Level", 3);
        store.Save();
    }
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
    const char* broken[] = {"{not json", "[1, 2]", R"({"a": 1.5})", R"({"a": [1]})"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        fs::remove_all(dir);
        fs::create_directories(dir);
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
    EXPECT_EQ(tw.Events("prefs_flush").size(), 1u);
    auto sets = tw.Events("prefs_set");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].Find("key")->AsString(), "Level");
    EXPECT_EQ(sets[1].Find("value")->AsInt(), 3);
}

}  // namespace

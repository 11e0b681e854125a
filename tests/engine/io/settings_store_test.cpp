/*
 * Checks a store of named 32-bit integers that lives in memory and reaches settings.json only
 * through save(). Each test works in a temporary directory of its own, seeds or damages the files
 * there, loads a store, and then compares the store's values, the bytes on disk and the warnings
 * in the log. A store needs setDirectory() before load() or save(), and a second store on the same
 * directory shows what a restart would see. The log is shared by the whole process, so it is
 * cleared before each test and wherever a case counts its own warnings. Two tests fork, because a
 * read-only mount and a crash must not touch the test process itself.
 */
#include "engine/io/settings_store.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#ifndef __EMSCRIPTEN__
#include <sched.h>
#include <sys/mount.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::SettingsStore;
using Values = std::map<std::string, int32_t>;

// Binary mode keeps the bytes as given, including NUL and invalid UTF-8. The return type must be
// void for ASSERT_TRUE, which leaves only this helper when it fails, not the calling test.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, so checks on existence are made
// separately.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects everything since the last Log::clear(), in log order; a test that does not clear in
// between sees the warnings of all its stores together.
std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Warning) out.push_back(e.text);
    return out;
}

// The files a store set aside, oldest first.
std::vector<fs::path> setAsideFiles(const fs::path& dir) {
    // The prefix ends in a dash, so a file named just settings.json.corrupt is not counted.
    // Sorting by name gives the oldest first only because the names the store makes sort by time,
    // which one test below checks.
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // mkdtemp() replaces the X characters in place, so the string must be modifiable and holds
        // the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only after mkdtemp() succeeded: otherwise root_ stays empty and TearDown() has
        // nothing to remove.
        root_ = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a cleanup that fails cannot hide the
        // result of the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
        Log::clear();
    }

    // A store on `dir` (default: the test's own directory), already loaded.
    SettingsStore loaded(const fs::path& dir) {
        SettingsStore store;
        store.setDirectory(dir);
        store.load();
        return store;
    }
    SettingsStore loaded() { return loaded(root_); }

    fs::path root_;
};

TEST_F(SettingsStoreTest, AbsentFileAndKeysGiveDefaults) {
    // The first directory exists and is empty, the second is missing along with its parents; both
    // must behave as a first start.
    for (const fs::path& dir : {root_, root_ / "not" / "created" / "yet"}) {
        SCOPED_TRACE(dir.string());
        SettingsStore store = loaded(dir);
        EXPECT_EQ(store.getInt("CURRENT_LEVEL"), 0);
        // Without a second argument the default is 0; the call with 7 shows that the caller's
        // default is what comes back for a missing key.
        EXPECT_EQ(store.getInt("CURRENT_LEVEL", 7), 7);
        EXPECT_FALSE(store.hasKey("CURRENT_LEVEL"));
        // An empty store is the object {}, not JSON null.
        EXPECT_EQ(store.toJson(), nlohmann::json::object());
        EXPECT_EQ(store.savedJson(), nlohmann::json::object());
    }
    EXPECT_TRUE(warnings().empty());
    EXPECT_FALSE(fs::exists(root_ / "not")) << "load() must not create the directory";
}

TEST_F(SettingsStoreTest, SetHasDeleteChangeOnlyMemoryUntilSave) {
    SettingsStore store = loaded();
    store.setInt("A", 1);
    store.setInt("B", -5);
    store.setInt("A", 3);
    // The fallback 99 was never stored, so getting 3 proves the value came from the store and that
    // the second setInt() replaced the first.
    EXPECT_EQ(store.getInt("A", 99), 3);
    EXPECT_EQ(store.getInt("B", 99), -5);
    EXPECT_TRUE(store.hasKey("A"));
    EXPECT_EQ(store.toJson(), (nlohmann::json{{"A", 3}, {"B", -5}}));
    // toJson() shows memory and savedJson() shows what the file holds; they differ until save().
    EXPECT_EQ(store.savedJson(), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(store.filePath())) << "only save() writes the file";

    ASSERT_TRUE(store.save());
    store.deleteKey("A");
    // Deleting a key that was never set does nothing and, as the last check shows, gives no
    // warning.
    store.deleteKey("never-set");
    EXPECT_FALSE(store.hasKey("A"));
    EXPECT_EQ(store.getInt("A", 42), 42);
    EXPECT_EQ(store.toJson(), (nlohmann::json{{"B", -5}}));
    EXPECT_EQ(store.savedJson(), (nlohmann::json{{"A", 3}, {"B", -5}}));

    store.deleteAll();
    EXPECT_TRUE(store.values().empty());
    // A second store reads the file afresh, so it still sees A and B although the first one has
    // emptied its memory.
    EXPECT_EQ(loaded().values(), (Values{{"A", 3}, {"B", -5}})) << "deletes reach the file only by save()";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTest, RoundTripKeepsUnusualKeysAndExtremeValues) {
    // Keys are free text, so this covers JSON escapes, characters that file systems or paths treat
    // specially, and the empty key. The key with a NUL is built with its length, 3 + 1 + 4 = 8;
    // without it the string would end at "nul".
    const Values values = {
        {"CURRENT_LEVEL", 2},
        {"a/b", 1},
        {"back\\slash", 2},
        {"c:", 3},
        {"*", 4},
        {"?", 5},
        {"\"quoted\"", 6},
        {"<>", 7},
        {"|", 8},
        {" spaced key ", 9},
        {"new\nline", 10},
        {"tab\there", 11},
        {"Ünïcødé ключ", 12},
        {"\xF0\x9D\x84\x9E", 13},  // U+1D11E, outside the basic plane
        {std::string("nul\0byte", 8), 14},
        {"", 15},
        {"MIN", std::numeric_limits<int32_t>::min()},
        {"MAX", std::numeric_limits<int32_t>::max()},
    };
    const fs::path dir = root_ / "fresh" / "data";  // save() creates missing directories
    SettingsStore store = loaded(dir);
    for (const auto& [key, value] : values) store.setInt(key, value);
    ASSERT_TRUE(store.save());
    // A successful save brings the saved view level with memory, without a reload.
    EXPECT_EQ(store.savedJson(), store.toJson());

    // The file is a plain JSON object of key to integer, which other programs read and write.
    const auto onDisk = nlohmann::json::parse(readFile(dir / "settings.json"));
    ASSERT_TRUE(onDisk.is_object());
    EXPECT_EQ(onDisk, store.toJson());
    // The name used while writing must be free again once the save is done.
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));

    SettingsStore reloaded = loaded(dir);
    EXPECT_EQ(reloaded.values(), values);
    EXPECT_EQ(reloaded.savedJson(), onDisk);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTest, LoadsASeededFileAndReplacesMemory) {
    // Covers what a hand-made or tool-made file may hold: a comment before the object, and -0,
    // which as an integer is plain 0.
    writeFile(root_ / "settings.json", "// written by a tool\n{\"CURRENT_LEVEL\": 2, \"GAME_TYPE_0\": 2, \"NEG\": -0}");
    SettingsStore store;
    store.setDirectory(root_);
    // Set before load() to show that loading replaces the values in memory and does not merge with
    // them.
    store.setInt("STALE", 1);
    store.load();
    EXPECT_EQ(store.values(), (Values{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 2}, {"NEG", 0}}));
    EXPECT_EQ(store.savedJson(), store.toJson());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTest, CorruptFileIsSetAsideReportedOnceAndDefaultsUsed) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, since one case contains a NUL byte.
        std::string bytes;
        const char* reason;  // a part of the warning that says what was wrong
    };
    // The last case is valid JSON padded with 2 << 20 = 2,097,152 spaces, so nothing but its size
    // can be the reason for refusing it. In the first case the length 10 is 3 raw bytes and the 7
    // letters of "garbage".
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x00\xff\xfegarbage", 10), "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"truncated object", "{\"CURRENT_LEVEL\": 2,", "not valid JSON"},
        {"invalid UTF-8 key", "{\"a\xff\": 1}", "not valid JSON"},
        {"JSON array", "[1, 2]", "array"},
        {"JSON number", "3", "number"},
        {"key given twice", "{\"CURRENT_LEVEL\": 2, \"CURRENT_LEVEL\": 3}", "\"CURRENT_LEVEL\" is given twice"},
        {"larger than the bound", "{\"k\": 1" + std::string(2 << 20, ' ') + "}", "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        // The row's name becomes a directory, so names must be unique and free of slashes.
        const fs::path dir = root_ / c.name;
        fs::create_directories(dir);
        writeFile(dir / "settings.json", c.bytes);
        // Shares the beginning of the name that set-aside files get, so it would show a store that
        // overwrites earlier ones.
        writeFile(dir / "settings.json.corrupt", "an older corrupt file");

        SettingsStore store = loaded(dir);
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(store.getInt("CURRENT_LEVEL", 1), 1);
        EXPECT_EQ(store.savedJson(), nlohmann::json::object());
        const auto w = warnings();
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NE(w[0].find(c.reason), std::string::npos) << w[0];
        EXPECT_NE(w[0].find((dir / "settings.json").string()), std::string::npos) << w[0];
        // dump() throws on invalid UTF-8 by default, so a warning that quoted the file's raw bytes
        // would fail here.
        EXPECT_NO_THROW((void)nlohmann::json(w[0]).dump()) << "the warning must be valid UTF-8";
        EXPECT_FALSE(fs::exists(dir / "settings.json"));
        EXPECT_EQ(readFile(dir / "settings.json.corrupt"), "an older corrupt file") << "earlier set-aside files stay";
        const auto aside = setAsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        // The file is kept byte for byte, so its contents can still be recovered by hand.
        EXPECT_EQ(readFile(aside[0]), c.bytes);

        // Reported once: the next start finds no file, and saving works again.
        store.load();
        // With the bad file out of the way the store is not blocked, unlike the one whose file
        // could not be read.
        store.setInt("CURRENT_LEVEL", 4);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(loaded(dir).values(), (Values{{"CURRENT_LEVEL", 4}}));
        // The log was not cleared since the first load, so the second load, the save and the
        // reload added nothing.
        EXPECT_EQ(warnings().size(), 1u);
    }
}

TEST_F(SettingsStoreTest, AValueThatIsNoIntegerDropsOnlyItsOwnKey) {
    struct Case {
        const char* name;
        // A std::string so that it can be joined with the literals on both sides when the file
        // text is built.
        std::string entry;   // the odd key and value, beside two good keys
        const char* reason;  // a part of the warning that says what was wrong
    };
    // The two int32 cases are one step past the limits, 2147483647 and -2147483648. The last
    // number does not fit in 64 bits either, yet the warning must show all its digits and not a
    // rounded form. 3.0 is refused although it is whole: a number written as a float does not
    // count as an integer.
    const std::vector<Case> cases = {
        {"unknown key holding a string", "\"note\": \"hi\"", "\"note\" is a string"},
        {"string counter", "\"CURRENT_LEVEL\": \"2\"", "\"CURRENT_LEVEL\" is a string"},
        {"fraction", "\"CURRENT_LEVEL\": 12.7", "\"CURRENT_LEVEL\" is 12.7, not an integer"},
        {"whole float", "\"CURRENT_LEVEL\": 3.0", "\"CURRENT_LEVEL\" is 3.0, not an integer"},
        {"true", "\"CURRENT_LEVEL\": true", "boolean"},
        {"null", "\"CURRENT_LEVEL\": null", "null"},
        {"nested object", "\"CURRENT_LEVEL\": {\"x\": 1}", "object"},
        {"above int32", "\"CURRENT_LEVEL\": 2147483648", "2147483648, outside the 32-bit"},
        {"below int32", "\"CURRENT_LEVEL\": -2147483649", "-2147483649, outside the 32-bit"},
        {"beyond int64", "\"CURRENT_LEVEL\": 100000000000000000000", "100000000000000000000, outside the 32-bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        const fs::path dir = root_ / c.name;
        fs::create_directories(dir);
        writeFile(dir / "settings.json", "{\"totalCash\": 1750, " + c.entry + ", \"GAME_TYPE_0\": 7}");

        SettingsStore store = loaded(dir);
        // The good keys stand before and after the odd one in the file, so loading must carry on
        // past it.
        EXPECT_EQ(store.values(), (Values{{"GAME_TYPE_0", 7}, {"totalCash", 1750}})) << "the progress is kept";
        const auto w = warnings();
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NE(w[0].find(c.reason), std::string::npos) << w[0];
        EXPECT_NE(w[0].find("that key is dropped"), std::string::npos) << w[0];
        EXPECT_NE(w[0].find((dir / "settings.json").string()), std::string::npos) << w[0];
        EXPECT_TRUE(setAsideFiles(dir).empty()) << "only an unreadable file is set aside";

        // The next save writes the file without the odd key, and the next start reads it silently.
        EXPECT_TRUE(store.save());
        // Drops the warning of the first load, so the final check covers only the reload.
        Log::clear();
        EXPECT_EQ(loaded(dir).values(), (Values{{"GAME_TYPE_0", 7}, {"totalCash", 1750}}));
        EXPECT_TRUE(warnings().empty());
    }
}

TEST_F(SettingsStoreTest, EverySetAsideFileGetsItsOwnNameAndTheNewestAreKept) {
    // Two more than the store keeps, so the oldest two must be deleted on the way.
    const int runs = SettingsStore::kKeptSetAside + 2;
    for (int i = 0; i < runs; ++i) {
        // The missing closing brace makes the file corrupt, while the number tells later which run
        // it came from.
        writeFile(root_ / "settings.json", "{\"CURRENT_LEVEL\": " + std::to_string(i) + ",");
        SettingsStore store = loaded();
        EXPECT_TRUE(store.values().empty());
    }
    const auto aside = setAsideFiles(root_);
    // Runs 0 and 1 are the ones gone, so aside[0] must hold level 2 and each next file one more.
    ASSERT_EQ(aside.size(), static_cast<size_t>(SettingsStore::kKeptSetAside));
    // Several set-asides within one second still sort in the order they were made.
    for (size_t k = 0; k < aside.size(); ++k)
        EXPECT_EQ(readFile(aside[k]), "{\"CURRENT_LEVEL\": " + std::to_string(runs - SettingsStore::kKeptSetAside + static_cast<int>(k)) + ",");
}

TEST_F(SettingsStoreTest, AStoreThatExistsButCannotBeReadIsNeitherSetAsideNorSavedOver) {
    // A directory where the file should be cannot be read by anyone (root included).
    fs::create_directories(root_ / "settings.json" / "level-41-inside");
    // A non-empty directory takes the file's name. The progress may still exist there, so the
    // store must not treat it as corrupt or as absent.
    SettingsStore store = loaded();
    EXPECT_TRUE(store.values().empty());
    // The blocked state is remembered from load(), and save() refuses on account of it.
    EXPECT_TRUE(store.saveBlocked());
    auto w = warnings();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("exists but cannot be read"), std::string::npos) << w[0];
    EXPECT_TRUE(setAsideFiles(root_).empty());

    store.setInt("CURRENT_LEVEL", 1);
    EXPECT_FALSE(store.save());
    // The entry inside proves that the refused save neither removed nor renamed what was there.
    EXPECT_TRUE(fs::exists(root_ / "settings.json" / "level-41-inside"));
    w = warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NE(w[1].find("not replaced"), std::string::npos) << w[1];
}

TEST_F(SettingsStoreTest, AReadOnlyFileSystemGivesItsOwnReason) {
    // A read-only mount needs a mount namespace of our own: where the test may not make one, it is skipped.
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no mount namespaces in the browser build";
#else
    const fs::path mnt = root_ / "ro";
    fs::create_directories(mnt);
    // Writes out buffered output before the fork; otherwise the child would hold a copy of it and
    // could print it again.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0 && errno == ENOSYS) GTEST_SKIP() << "this target has no processes (the browser build)";
    ASSERT_GE(pid, 0);
    // The child reports through its exit code, because failures recorded in its copy of the test
    // framework do not reach the parent. It leaves by _exit(), which skips TearDown() and so keeps
    // it from deleting the directory both share.
    if (pid == 0) {
        // First a mount namespace of its own, then private propagation so that no mount reaches
        // the rest of the system, then an empty tmpfs on mnt. These steps need privileges; 77
        // tells the parent to skip the test.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        writeFile(mnt / "settings.json", "{\"CURRENT_LEVEL\": 41}");
        // The file has to be written before this remount, since nothing can be created afterwards.
        if (::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(77);
        SettingsStore store = loaded(mnt);
        if (store.getInt("CURRENT_LEVEL") != 41) ::_exit(1);  // a read-only store still reads
        store.setInt("CURRENT_LEVEL", 42);
        if (store.save()) ::_exit(2);
        const auto w = warnings();
        // Loading gave no warning, so the single one here belongs to the failed save.
        if (w.size() != 1) ::_exit(3);
        if (w[0].find("the file system is read-only") == std::string::npos) ::_exit(4);
        if (w[0].find("stale") != std::string::npos) ::_exit(5);  // there was no temporary file to remove
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the checks in the child for the code";
#endif
}

TEST_F(SettingsStoreTest, SurvivesACrashInTheMiddleOfASave) {
    SettingsStore store = loaded();
    store.setInt("CURRENT_LEVEL", 2);
    store.setInt("GAME_TYPE_0", 1);
    ASSERT_TRUE(store.save());
    // Kept as bytes and not as values, so that even a rewrite with the same meaning would be
    // noticed.
    const std::string savedBytes = readFile(store.filePath());

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0 && errno == ENOSYS) GTEST_SKIP() << "this target has no processes (the browser build)";
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // State B, large enough that half of it is well past the opening brace.
        store.setInt("CURRENT_LEVEL", 9);
        // State B drops one key, changes another and adds fifty, so any part of it in the reloaded
        // store would show.
        store.deleteKey("GAME_TYPE_0");
        for (int i = 0; i < 50; ++i) store.setInt("LEVEL_" + std::to_string(i), i);
        // save() calls this hook when part of the data is written. Leaving through _exit() runs no
        // destructors and no cleanup, as in a crash, and code 0 tells the parent that the hook was
        // reached.
        store.onPartialWriteForTest = [](size_t) { ::_exit(0); };
        store.save();
        ::_exit(3);  // the seam was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not stop in the middle of its save";

    // The child really died mid-write: a partial temporary file is left behind.
    const fs::path tmp = root_ / "settings.json.tmp";
    ASSERT_TRUE(fs::exists(tmp));
    EXPECT_GT(fs::file_size(tmp), 0u);
    // Non-empty but not parseable: this proves the write was cut in the middle, neither before it
    // began nor after it ended.
    EXPECT_FALSE(nlohmann::json::accept(readFile(tmp)));
    EXPECT_EQ(readFile(store.filePath()), savedBytes);

    SettingsStore fresh = loaded();
    EXPECT_EQ(fresh.values(), (Values{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 1}}));
    // A leftover temporary file is no cause for a warning, since the real file is whole.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTest, StaleTempFileDoesNotConfuseLoadOrSave) {
    // A cut-off save from an earlier run, first on its own and then next to a good file.
    writeFile(root_ / "settings.json.tmp", "{\"CURRENT_LEVEL\": 9, \"GA");
    EXPECT_TRUE(loaded().values().empty()) << "a temp file without settings.json is not a saved state";

    writeFile(root_ / "settings.json", "{\"CURRENT_LEVEL\": 2}");
    SettingsStore store = loaded();
    EXPECT_EQ(store.values(), (Values{{"CURRENT_LEVEL", 2}}));

    store.setInt("CURRENT_LEVEL", 3);
    // The save must get past the stale file that already holds the temporary name, and leave
    // nothing under it.
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(fs::exists(root_ / "settings.json.tmp"));
    EXPECT_EQ(loaded().values(), (Values{{"CURRENT_LEVEL", 3}}));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTest, FailedSaveWarnsAndKeepsThePreviousFile) {
    // Directory path is a regular file.
    {
        const fs::path notADir = root_ / "plain-file";
        writeFile(notADir, "x");
        SettingsStore store = loaded(notADir);
        // The load before this gave no warning: a path below a plain file counts as having no
        // settings yet. The trouble shows only when save() has to create the directory.
        store.setInt("CURRENT_LEVEL", 2);
        EXPECT_FALSE(store.save());
        EXPECT_EQ(readFile(notADir), "x");
        EXPECT_EQ(store.savedJson(), nlohmann::json::object());
        const auto w = warnings();
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NE(w[0].find("could not save"), std::string::npos) << w[0];
    }
    // The temporary file cannot be created (its name is taken by a non-empty directory).
    {
        Log::clear();
        writeFile(root_ / "settings.json", "{\"CURRENT_LEVEL\": 1}");
        // The entry inside keeps the directory from being removed as an empty one, so the name
        // stays blocked even for a store that clears its temporary file first.
        fs::create_directories(root_ / "settings.json.tmp" / "inside");
        SettingsStore store = loaded();
        store.setInt("CURRENT_LEVEL", 2);
        EXPECT_FALSE(store.save());
        EXPECT_EQ(warnings().size(), 1u);
        // The failed save must not move the saved view on: the file still says 1 while memory says
        // 2, which is why hasUnsavedChanges() holds below.
        EXPECT_EQ(store.savedJson(), (nlohmann::json{{"CURRENT_LEVEL", 1}}));
        EXPECT_EQ(store.savedInt("CURRENT_LEVEL"), 1) << "what the file holds";
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_NE(store.lastSaveError().find("settings.json.tmp"), std::string::npos) << store.lastSaveError();
        EXPECT_NE(store.lastSaveError().find((root_ / "settings.json").string()), std::string::npos);
        // The way clears: the next save succeeds and says so.
        fs::remove_all(root_ / "settings.json.tmp");
        // The same store succeeds without a reload: a failed write does not block later saves, and
        // the value 2 is still in memory to be written.
        EXPECT_TRUE(store.save());
        EXPECT_EQ(store.lastSaveError(), "");
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(store.savedInt("CURRENT_LEVEL"), 2);
    }
    // No directory set: nothing is written into the working directory.
    {
        Log::clear();
        // setDirectory() is left out on purpose; a relative file name would otherwise end up in
        // the working directory, which the last check looks at.
        SettingsStore store;
        store.setInt("CURRENT_LEVEL", 2);
        EXPECT_FALSE(store.save());
        EXPECT_EQ(warnings().size(), 1u);
        EXPECT_FALSE(fs::exists("settings.json.tmp"));
    }
}

TEST_F(SettingsStoreTest, KeysThatAreNotUtf8AreRefused) {
    // Each key breaks a different rule of UTF-8, so a check of lead bytes alone would let some
    // through. A real NUL byte is allowed, as the round-trip test shows; only its overlong form is
    // not.
    const std::vector<std::string> badKeys = {
        "ab\xff",             // byte never valid in UTF-8
        "\x80",               // stray continuation byte
        "\xC0\x80",           // overlong NUL
        "\xE0\x80\xAF",       // overlong '/'
        "\xED\xA0\x80",       // UTF-16 surrogate
        "\xF4\x90\x80\x80",   // beyond U+10FFFF
        "\xE2\x82",           // truncated sequence
    };
    SettingsStore store = loaded();
    store.setInt("good", 1);
    for (const auto& key : badKeys) {
        // PrintToString() escapes the raw bytes, which keeps the trace readable.
        SCOPED_TRACE(::testing::PrintToString(key));
        Log::clear();
        store.setInt(key, 5);
        // The key is refused when it is set, not when it is saved: JSON text cannot carry it, and
        // one bad key would otherwise spoil the save of all the others.
        EXPECT_FALSE(store.hasKey(key));
        const auto w = warnings();
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NE(w[0].find("not valid UTF-8"), std::string::npos) << w[0];
        EXPECT_NO_THROW((void)nlohmann::json(w[0]).dump()) << "the warning must itself be valid UTF-8";
    }
    ASSERT_TRUE(store.save());
    // The good key, set before the refusals, is all that reaches the file.
    EXPECT_EQ(loaded().values(), (Values{{"good", 1}}));
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Step = engine::Files::WriteStep;

class AtomicWriteTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Files::SetWriteHook(nullptr);
        engine::Files::SetCommitListener(nullptr);
    }

    fs::path File() const { return dir.Path() / "profile.txt"; }
    static void Put(const fs::path& file, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // when Put returns. Missing folders are not created.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Text(const fs::path& file) { return testsupport::ReadFile(file); }
    // Temporary files anywhere under the test's folder.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> found;
        // Goes into subfolders too, because a write through a link puts its temporary file beside
        // the file the link points to.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
        }
        return found;
    }
    // The step `failing` fails once with `code`, as its system call would.
    static void FailStep(Step failing, int code) {
        // The hook's result decides the step: 0 lets it go on, any other value is taken as the
        // errno of its failure. Both values are captured by copy, since the hook outlives this
        // call.
        engine::Files::SetWriteHook([failing, code](const engine::Files::WriteEvent& event) {
            return event.step == failing ? code : 0;
        });
    }

    testsupport::TempDir dir;
};

TEST_F(AtomicWriteTest, TheStepsRunInOrderAndTheTextCanGoOutInPieces) {
    // The step with the number of bytes written before it.
    std::vector<std::pair<Step, std::size_t>> seen;
    engine::Files::SetWriteHook(
        [&](const engine::Files::WriteEvent& event) {
            // The event names the file that the caller asked for, not the temporary one.
            EXPECT_EQ(event.target, File());
            EXPECT_EQ(event.text, "0123456789");
            seen.emplace_back(event.step, event.written);
            return 0;
        },
        4);
    // The 4 passed with the hook limits a piece to four bytes, so ten bytes need three writes.
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(File(), "0123456789"));
    // The pieces start at 0, 4 and 8, the last one holding two bytes. The flush comes before the
    // rename, so that the name never points to text that may not have reached the disk; the
    // folder's flush comes after it, because it is the rename that it has to make lasting.
    const std::vector<std::pair<Step, std::size_t>> expected = {
        {Step::Create, 0}, {Step::Write, 0},   {Step::Write, 4},        {Step::Write, 8},
        {Step::Flush, 10}, {Step::Rename, 10}, {Step::FlushFolder, 10}, {Step::Done, 10}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Text(File()), "0123456789");
    EXPECT_TRUE(Temporaries().empty());
}

// A full disk, a refused file or folder, a failed flush: each step that fails keeps the old
// file whole and says which file and why; nothing claims a success.
TEST_F(AtomicWriteTest, AFailedStepKeepsTheOldFileAndNamesTheFileAndTheReason) {
    struct Case {
        Step step;
        int code;
        const char* what;  // in the message
        bool replaced;     // the new file is in place (only the folder's flush failed)
    };
    const Case cases[] = {
        {Step::Create, EACCES, "temporary file", false},
        {Step::Write, ENOSPC, "writing", false},
        {Step::Write, EDQUOT, "writing", false},
        {Step::Flush, EIO, "flushing", false},
        {Step::Rename, EROFS, "cannot be replaced", false},
        {Step::FlushFolder, EIO, "replaced, but", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.code)) + " at " + c.what);
        Put(File(), "old");
        FailStep(c.step, c.code);
        const engine::Status written = engine::Files::WriteAllTextAtomic(File(), "new text");
        const std::string error = written.Message();
        EXPECT_FALSE(written);
        EXPECT_EQ(error.rfind(File().string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(c.code)), std::string::npos) << error;
        EXPECT_EQ(Text(File()), c.replaced ? "new text" : "old");
        EXPECT_TRUE(Temporaries().empty()) << "no temporary file stays behind";
        engine::Files::SetWriteHook(nullptr);
    }
}

// The listener hears of a file only once it has been replaced whole, under the name of the file
// really written (a link followed): a write that failed at any step, even after the rename,
// is not passed on as done.
TEST_F(AtomicWriteTest, TheCommitListenerHearsOfCompleteWritesOnly) {
    const fs::path real = dir.Path() / "real.txt";
    const fs::path link = dir.Path() / "link.txt";
    Put(real, "old");
    fs::create_symlink(real, link);
    struct Case {
        const char* name;
        fs::path written;
        std::optional<Step> failing;
        std::vector<fs::path> heard;
    };
    const Case cases[] = {
        {"a plain write", File(), std::nullopt, {File()}},
        {"through a link", link, std::nullopt, {real}},
        {"failed at the rename", File(), Step::Rename, {}},
        {"failed at the folder's flush", File(), Step::FlushFolder, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fs::path> heard;
        engine::Files::SetCommitListener([&](const fs::path& file) { heard.push_back(file); });
        if (c.failing) FailStep(*c.failing, EIO);
        (void)engine::Files::WriteAllTextAtomic(c.written, "text");
        EXPECT_EQ(heard, c.heard);
        engine::Files::SetWriteHook(nullptr);
    }
}

TEST_F(AtomicWriteTest, WhatStandsInTheWayIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> arrange;
        std::function<void(const fs::path& file)> check;
    };
    const Case cases[] = {
        {"the file is a folder",
         [](const fs::path& file) {
             fs::create_directory(file);
             Put(file / "inside.txt", "keep me");
         },
         [](const fs::path& file) { EXPECT_EQ(Text(file / "inside.txt"), "keep me"); }},
        {"the temporary name is a folder",
         [](const fs::path& file) {
             Put(file, "old");
             fs::create_directory(testsupport::TemporaryOf(file));
             Put(testsupport::TemporaryOf(file) / "inside.txt", "keep me");
         },
         [](const fs::path& file) {
             EXPECT_EQ(Text(file), "old");
             EXPECT_EQ(Text(testsupport::TemporaryOf(file) / "inside.txt"), "keep me");
         }},
        {"the folder is missing", [](const fs::path& file) { fs::remove_all(file.parent_path()); },
         [](const fs::path& file) { EXPECT_FALSE(fs::exists(file.parent_path())); }},
        {"the folder is a file",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             Put(file.parent_path(), "a file");
         },
         [](const fs::path& file) { EXPECT_EQ(Text(file.parent_path()), "a file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.Path() / "data" / "profile.txt";
        fs::remove_all(dir.Path() / "data");
        fs::create_directory(dir.Path() / "data");
        c.arrange(file);
        const engine::Status written = engine::Files::WriteAllTextAtomic(file, "new");
        const std::string error = written.Message();
        EXPECT_FALSE(written);
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        c.check(file);
        fs::remove_all(dir.Path() / "data");
    }
}

// Root writes into any folder, so this case runs only for other users.
TEST_F(AtomicWriteTest, AFolderThatIsNotWritableKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    Put(File(), "old");
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    const engine::Status written = engine::Files::WriteAllTextAtomic(File(), "new");
    const std::string error = written.Message();
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    EXPECT_EQ(Text(File()), "old");
}

// Process ids come round again: what a killed process of this one's id left is replaced.
TEST_F(AtomicWriteTest, ATemporaryFileLeftByAKilledWriteIsReplacedAndThePermissionsStay) {
    Put(File(), "old");
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    Put(testsupport::TemporaryOf(File()), "half of a file from a run that was kil");
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(File(), "new"));
    EXPECT_EQ(Text(File()), "new");
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A player who keeps the settings in a synced folder links them into the data folder: the
// write replaces the file the link points to, and the link stays.
TEST_F(AtomicWriteTest, ALinkIsWrittenThroughToTheFileItPointsTo) {
    struct Case {
        const char* what;
        // Created in this order. A leading `@/` stands for the test's folder, which an absolute
        // link has to spell out.
        std::vector<std::pair<std::string, std::string>> links;  // link name -> what it holds
        const char* target;                                      // the file that must change
        // False for a link that points to nothing yet: the write then creates the file at its far
        // end.
        bool existed;
    };
    const Case cases[] = {
        {"an absolute link", {{"data/settings.json", "@/real/settings.json"}}, "real/settings.json", true},
        {"a relative link", {{"data/settings.json", "../real/settings.json"}}, "real/settings.json", true},
        {"a chain of two links",
         {{"data/settings.json", "../real/link.json"}, {"real/link.json", "settings.json"}},
         "real/settings.json",
         true},
        {"a link to a file not yet there",
         {{"data/settings.json", "../real/new.json"}},
         "real/new.json",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir.Path() / "data");
        fs::create_directories(dir.Path() / "real");
        if (c.existed) Put(dir.Path() / c.target, "old");
        for (const auto& [name, to] : c.links) {
            // Both characters of `@/` are dropped, because joining a path with one that starts
            // with `/` would discard the test's folder. A relative text goes into the link as it
            // is and counts from the folder the link lies in.
            const std::string holds = to[0] == '@' ? (dir.Path() / to.substr(2)).string() : to;
            fs::create_symlink(holds, dir.Path() / name);
        }
        const fs::path link = dir.Path() / "data/settings.json";
        // The text held by the link, not what it leads to, so the later comparison also notices a
        // link that was made anew with another target.
        const fs::path before = fs::read_symlink(link);
        ASSERT_TRUE(engine::Files::WriteAllTextAtomic(link, "new"));
        EXPECT_TRUE(fs::is_symlink(link)) << "still a link";
        EXPECT_EQ(fs::read_symlink(link), before);
        EXPECT_EQ(Text(dir.Path() / c.target), "new");
        EXPECT_TRUE(Temporaries().empty());
        // Both folders go, since the next case creates links of the same names and that fails when
        // they exist.
        fs::remove_all(dir.Path() / "data");
        fs::remove_all(dir.Path() / "real");
    }
}

TEST_F(AtomicWriteTest, ALinkThatLoopsIsAFailureThatNamesTheFile) {
    fs::create_symlink("b", dir.Path() / "a");
    fs::create_symlink("a", dir.Path() / "b");
    const engine::Status written = engine::Files::WriteAllTextAtomic(dir.Path() / "a", "new");
    const std::string error = written.Message();
    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind((dir.Path() / "a").string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "a"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "b"));
}

TEST_F(AtomicWriteTest, LinkedSettingsAreFlushedIntoTheLinkedFile) {
    fs::create_directories(dir.Path() / "elsewhere");
    Put(dir.Path() / "elsewhere/settings.json", R"({"bgmVolume": 0.5})");
    const fs::path link = dir.Path() / "settings.json";
    fs::create_symlink("elsewhere/settings.json", link);
    // Settings keeps its values for the whole process and this fixture does not clear them, hence
    // the Reset further down.
    engine::Settings::Load(link);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVolume"), 0.5f);
    engine::Settings::SetFloat("soundVolume", 0.25f);
    EXPECT_TRUE(engine::Settings::Flush());
    engine::Settings::Reset();
    EXPECT_TRUE(fs::is_symlink(link));
    // Read from the real file and not through the link, so a write that replaced the link would be
    // noticed.
    const std::string text = Text(dir.Path() / "elsewhere/settings.json");
    // Both the key set just now and the one loaded earlier have to be there: a flush writes the
    // whole set of values.
    EXPECT_NE(text.find("soundVolume"), std::string::npos) << text;
    EXPECT_NE(text.find("bgmVolume"), std::string::npos) << text;
}

}  // namespace

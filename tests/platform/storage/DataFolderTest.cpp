#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/InstanceLock.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A data folder that cannot be used: Init fails with one line naming the folder and the
// reason, and nothing is created. `make` builds the case in `base` and gives the folder.
struct UnusableFolder {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. An empty
    // path as the result means that the case cannot be built for this user and is skipped.
    fs::path (*make)(const fs::path& base);
    // A part of the message, looked for anywhere in the line.
    const char* reason;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name with it
// instead of the bytes of the struct.
void PrintTo(const UnusableFolder& c, std::ostream* out) {
    *out << c.name;
}

class UnusableDataFolderTest : public ::testing::TestWithParam<UnusableFolder> {
protected:
    // Made anew for each case, so the links and files of one case are never met by another.
    testsupport::TempDir base;
};

TEST_P(UnusableDataFolderTest, InitFailsWithOneLineNamingTheFolderAndTheReason) {
    const UnusableFolder& c = GetParam();
    const fs::path folder = c.make(base.Path());
    // The permission case returns an empty path for root. Without this skip the test would go on
    // to hand Init an empty path, which fails for another reason.
    if (folder.empty()) GTEST_SKIP() << "root may search any folder";
    testsupport::LogCapture log;
    EXPECT_FALSE(engine::DataFolder::Init(folder));
    // An assertion, because the next line reads the first captured line and needs it to exist.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines()[0].text;
    // rfind from position 0 can match just the start of the line. The output is cut to 300
    // characters since the path in it may be thousands long.
    EXPECT_EQ(line.rfind("data folder " + folder.string() + ": ", 0), 0u) << line.substr(0, 300);
    // The reason stands behind the path, so a failure prints the last 300 characters here.
    EXPECT_NE(line.find(c.reason), std::string::npos)
        << line.substr(line.size() > 300 ? line.size() - 300 : 0);
    // The permission case took the search permission from `base`; it is given back so that the
    // folder's contents can be reached again for the clean-up.
    fs::permissions(base.Path(), fs::perms::owner_all, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDataFolderTest,
    ::testing::Values(UnusableFolder{"NameOver255Bytes",
                                     [](const fs::path& b) { return b / std::string(256, 'n'); },
                                     "its status cannot be read: File name too long"},
                      UnusableFolder{"PathOver4096Bytes",
                                     [](const fs::path& b) {
                                         // Twenty names of 250 bytes, each with its separator, add
                                         // 20 * 251 = 5020 bytes. That is over the 4096 of a path
                                         // while each name stays under 255, so the length of the
                                         // whole path is what fails.
                                         fs::path p = b;
                                         for (int i = 0; i < 20; ++i)
                                             p /= std::string(250, 'p');
                                         return p;
                                     },
                                     "its status cannot be read: File name too long"},
                      UnusableFolder{"SymlinkLoop",
                                     [](const fs::path& b) {
                                         // The link holds its own name, relative to `b`, so
                                         // following it leads back to it until the system gives
                                         // up.
                                         fs::create_symlink("loop", b / "loop");
                                         return b / "loop";
                                     },
                                     "its status cannot be read: Too many levels of symbolic links"},
                      UnusableFolder{"UnderASymlinkLoop",
                                     [](const fs::path& b) {
                                         // The same loop, now as the parent of the folder asked
                                         // for. The expected text is just the system's reason and
                                         // leaves open at which step Init meets it.
                                         fs::create_symlink("loop", b / "loop");
                                         return b / "loop" / "data";
                                     },
                                     "Too many levels of symbolic links"},
                      UnusableFolder{"AFile",
                                     [](const fs::path& b) {
                                         std::ofstream(b / "file") << "x";
                                         return b / "file";
                                     },
                                     "is not a folder"},
                      UnusableFolder{"UnderAFile",
                                     [](const fs::path& b) {
                                         // Here the parent is a regular file, so the folder itself
                                         // does not exist and the failure comes when it is to be
                                         // created.
                                         std::ofstream(b / "file") << "x";
                                         return b / "file" / "data";
                                     },
                                     "cannot be created: Not a directory"},
                      UnusableFolder{"ParentWithoutSearchPermission",
                                     [](const fs::path& b) {
                                         // Permission bits do not stop root from searching a
                                         // folder, so the case would not fail for that user.
                                         if (geteuid() == 0) return fs::path();
                                         // On a folder the execute bit is the permission to look
                                         // up names in it; without it even the status of `data`
                                         // cannot be asked for.
                                         fs::permissions(b, fs::perms::owner_exec, fs::perm_options::remove);
                                         return b / "data";
                                     },
                                     "Permission denied"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DataFolderTest, AnEmptyPathIsNoFolder) {
    testsupport::LogCapture log;
    // An empty path is not the same as std::nullopt, which stands for no path given and is
    // accepted further down.
    EXPECT_FALSE(engine::DataFolder::Init(fs::path()));
    EXPECT_EQ(log.Count("data folder: the path given is empty"), 1);
}

TEST(DataFolderTest, AMissingFolderIsCreatedWithItsParentsAndAnExistingOneIsTaken) {
    testsupport::TempDir base;
    // Neither `a` nor `b` exists yet, so Init has to create two levels.
    const fs::path folder = base.Path() / "a" / "b";
    testsupport::LogCapture log;
    ASSERT_TRUE(engine::DataFolder::Init(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(engine::DataFolder::Path(), folder);
    // The folder now exists, and taking it again must succeed without an error.
    ASSERT_TRUE(engine::DataFolder::Init(folder));
    fs::create_symlink(folder, base.Path() / "link");
    ASSERT_TRUE(engine::DataFolder::Init(base.Path() / "link")) << "a link to a folder is that folder";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Without --data-dir the folder follows XDG_DATA_HOME, or ~/.local/share when that is unset,
// empty or relative (an empty one once put the folder at the root of the file system).
TEST(DataFolderTest, WithoutAPathTheFolderIsUnderTheUsersDataHome) {
    struct Case {
        const char* xdg;            // null: unset
        const char* expectedUnder;  // relative to the scratch folder
    };
    // The `@` stands for the scratch folder, whose path is known only when the test runs.
    const Case cases[] = {{nullptr, "home/.local/share"},
                          {"", "home/.local/share"},
                          {"relative/data", "home/.local/share"},
                          {"@/xdg", "xdg"}};
    testsupport::TempDir base;
    // Copied into strings, because a later setenv or unsetenv may invalidate the pointers that
    // getenv gives.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdgValue = savedXdg ? savedXdg : "";
    // HOME points into the scratch folder, so the cases that fall back to it create nothing in the
    // real home.
    setenv("HOME", (base.Path() / "home").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        std::string xdg = c.xdg ? c.xdg : "";
        // `@/xdg` becomes the scratch path followed by `/xdg`, which makes it absolute and so
        // acceptable to Init.
        if (xdg.rfind('@', 0) == 0) xdg = base.Path().string() + xdg.substr(1);
        if (c.xdg)
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        ASSERT_TRUE(engine::DataFolder::Init(std::nullopt));
        // The expected path ends in a separator, and normalising keeps that, so this also checks
        // that the path Init works out ends in one.
        EXPECT_EQ(fs::path(engine::DataFolder::Path()).lexically_normal(),
                  (base.Path() / c.expectedUnder / "CaveMerge" / "CaveMerge/").lexically_normal());
    }
    setenv("HOME", savedHome.c_str(), 1);
    // An unset variable and an empty one are told apart here by the saved pointer, so that later
    // tests in this process find what was there before.
    if (savedXdg)
        setenv("XDG_DATA_HOME", savedXdgValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

// Whoever holds the data folder's lock removes the temporary files that killed writes left
// there (any process id's), and nothing else; without the lock, nothing.
TEST(InstanceLockTest, TheHolderRemovesLeftoverTemporaryFilesOnly) {
    testsupport::TempDir dir;
    const fs::path folder = dir.Path();
    for (const char* name : {"profile.txt.4242.tmp", "settings.json.7.tmp", "profile.txt.tmp", "notes.txt"})
        std::ofstream(folder / name) << "x";
    fs::create_directory(folder / "kept.tmp");
    EXPECT_EQ(engine::InstanceLock::RemoveLeftoverTemporaries(folder), 0) << "not held: nothing removed";
    std::string why;
    ASSERT_EQ(engine::InstanceLock::Acquire(folder, why), engine::InstanceLock::Result::Taken) << why;
    EXPECT_EQ(engine::InstanceLock::RemoveLeftoverTemporaries(folder), 3);
    engine::InstanceLock::Release();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cave-merge.lock", "kept.tmp", "notes.txt"}));
}

}  // namespace

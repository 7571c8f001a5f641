#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

// Gives each test an own folder and clears the shared settings after it, so no value reaches the
// next test.
class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Settings::Reset(); }
    testsupport::TempDir dir;
    // The file is not created here; a test that needs one writes it before calling Load.
    std::filesystem::path File() const { return dir.Path() / "settings.json"; }
};

TEST_F(SettingsTest, ValuesSurviveFlushAndReload) {
    engine::Settings::Load(File());
    engine::Settings::SetFloat("volume", 0.25f);
    engine::Settings::SetString("stamp", "1700000000");
    ASSERT_TRUE(engine::Settings::Flush());
    engine::Settings::Reset();
    engine::Settings::Load(File());
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("volume", 1), 0.25f);
    EXPECT_EQ(engine::Settings::GetString("stamp"), "1700000000");
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("absent", 0.5f), 0.5f);
    EXPECT_FALSE(std::filesystem::exists(testsupport::TemporaryOf(File())))
        << "no temporary file stays behind";
}

TEST_F(SettingsTest, BrokenFileIsSetAsideAndDefaultsApply) {
    std::ofstream(File()) << "{ not json";
    testsupport::LogCapture log;
    engine::Settings::Load(File());
    EXPECT_FALSE(engine::Settings::HasKey("anything"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    // The file was renamed and not copied, which leaves its name free for the next Flush.
    EXPECT_FALSE(std::filesystem::exists(File()));
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // The name continues after this prefix with a part that the test does not know, so it
        // counts the matching names.
        aside += entry.path().filename().string().rfind("settings.json.broken-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 1) << "the broken file is kept for the player, not lost";
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFileOrNothing) {
    const auto target = dir.Path() / "profile.txt";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(target, "first"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(target, "second"));
    EXPECT_EQ(engine::Files::ReadAllText(target).value(), "second");
    const engine::Status written =
        engine::Files::WriteAllTextAtomic(dir.Path() / "no" / "such" / "file", "x");
    const std::string error = written.Message();
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("no/such"), std::string::npos) << error;
}

}  // namespace

namespace {

// The game flushes the settings on every save: a flush that would write what the file already
// holds leaves it in place, and any difference (a change in this run, or in the file) is written.
TEST_F(SettingsTest, FlushReplacesTheFileOnlyWhenItsTextWouldChange) {
    const auto inode = [this] {
        struct stat st {};
        return ::stat(File().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    engine::Settings::Load(File());
    engine::Settings::SetFloat("volume", 0.25f);
    ASSERT_TRUE(engine::Settings::Flush());
    const std::string written = testsupport::ReadFile(File());
    const ino_t first = inode();
    ASSERT_TRUE(engine::Settings::Flush());
    EXPECT_EQ(inode(), first) << "the same text is not written again";
    EXPECT_EQ(testsupport::ReadFile(File()), written);

    // Each disturbance in turn; the file then holds the volume set by the first.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a value changed", [] { engine::Settings::SetFloat("volume", 0.75f); }},
        {"the file edited to the same size",
         [this, &written] { std::ofstream(File()) << std::string(written.size(), ' '); }},
        {"the file removed", [this] { std::filesystem::remove(File()); }},
        {"the file grown", [this] { std::ofstream(File(), std::ios::app) << " "; }},
    };
    for (const auto& [name, disturb] : cases) {
        disturb();
        ASSERT_TRUE(engine::Settings::Flush()) << name;
        const std::string text = testsupport::ReadFile(File());
        EXPECT_EQ(nlohmann::json::parse(text, nullptr, false).value("volume", 0.0f), 0.75f)
            << name << ": " << text;
        EXPECT_EQ(text.back(), '\n') << name;
    }
}

TEST(SettingsUnreadable, FileThatCannotBeReadIsNeitherSetAsideNorOverwritten) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    // A folder under the file's name can be neither read nor parsed.
    std::filesystem::create_directory(file);  // exists, cannot be read as a file (even by root)
    testsupport::LogCapture log;
    engine::Settings::Load(file);
    engine::Settings::SetFloat("globalVolume", 0.5f);
    // Load could not learn what the file holds, so writing now could destroy it; Flush therefore
    // reports a failure.
    EXPECT_FALSE(engine::Settings::Flush());
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "what could not be read is left as it is";
    // Counted after the Flush, so this also shows that the refusal adds no second line.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    // This test has no fixture that would clear the shared settings.
    engine::Settings::Reset();
}

}  // namespace

namespace {

// The names of the files set aside in `folder`, without their path. Their order is whatever the
// file system gives, so callers must not rely on it.
std::vector<std::string> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// A settings file that cannot be used as a whole: set aside with one line, the defaults apply,
// and the next Flush writes a fresh file without touching the one set aside.
struct BrokenSettings {
    // Used as the end of the test's name, so letters and digits only, and no name twice.
    const char* name;
    std::string text;
    const char* problem;
};

void PrintTo(const BrokenSettings& c, std::ostream* out) {
    *out << c.name;
}

// SettingsTest is an ordinary fixture, so the parameter comes in through the second base class.
class BrokenSettingsTest : public SettingsTest, public ::testing::WithParamInterface<BrokenSettings> {};

TEST_P(BrokenSettingsTest, IsSetAsideWithOneLineAndTheDefaultsApply) {
    const BrokenSettings& c = GetParam();
    // Binary, because the bytes are compared later with those of the file set aside.
    std::ofstream(File(), std::ios::binary) << c.text;
    testsupport::LogCapture log;
    engine::Settings::Load(File());
    // Stops the test here if the line is missing, since its text is read next.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find(File().string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    // The parser's message becomes part of the line and must not break it in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_FALSE(engine::Settings::HasKey("globalVolume"));
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("globalVolume", 0.5f), 0.5f);

    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    // The log gives the new name, so the player can find the old file.
    EXPECT_NE(line.find("set aside as " + aside[0]), std::string::npos) << line;
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / aside[0]), c.text) << "kept as it was";
    engine::Settings::SetFloat("globalVolume", 0.25f);
    // Succeeds because the broken file has been moved away; compare the files that could not be
    // moved, for which Flush fails.
    ASSERT_TRUE(engine::Settings::Flush());
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / aside[0]), c.text) << "and left alone by the next save";
}

// 1e999 is correct JSON, but a double ends near 1.8e308, so the whole file is refused with a
// message of its own. The truncated text lacks its closing brace, and the byte 0xff never occurs
// in UTF-8. The last two texts parse well but have no keys at the top.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettingsTest,
    ::testing::Values(BrokenSettings{"NumberBeyondADouble", R"({"globalVolume": 1e999})", "number overflow"},
                      BrokenSettings{"NegativeNumberBeyondADouble",
                                     R"({"bgmVolume": 0.5, "globalVolume": -1e999})", "number overflow"},
                      BrokenSettings{"Truncated", R"({"globalVolume": 0.5)", "invalid JSON"},
                      BrokenSettings{"Empty", "", "invalid JSON"},
                      BrokenSettings{"InvalidUtf8", "{\"name\": \"\xff\"}", "invalid JSON"},
                      BrokenSettings{"NotAnObject", "[0.5, 1]", "not a JSON object"},
                      BrokenSettings{"OnlyANumber", "0.5", "not a JSON object"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsTest, TwoBrokenFilesSetAsideInTheSameSecondKeepTwoNames) {
    // The two loads follow each other at once, so a name built from the time alone could come out
    // the same and the second file would replace the first.
    for (const char* text : {"{ first", "{ second"}) {
        std::ofstream(File()) << text;
        engine::Settings::Load(File());
    }
    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 2u);
    // A set, because the files may be listed in either order.
    std::set<std::string> texts;
    for (auto& name : aside)
        texts.insert(testsupport::ReadFile(dir.Path() / name));
    EXPECT_EQ(texts, (std::set<std::string>{"{ first", "{ second"}));
}

// One value of a usable file that a read cannot take: one line naming the file and the key
// (once however often it is read), the fallback or the nearest value in range, and the file's
// value kept as it was when the settings are written back.
struct FaultyValue {
    const char* name;
    // Put into the file as it stands, so a text needs its own quotes here.
    const char* value;    // the JSON text of "globalVolume"
    // What the read must give: the nearest limit for a number outside the range, the fallback for
    // what is no usable number.
    float read;           // GetFloatInRange("globalVolume", 0.5, 0, 1)
    const char* problem;  // null: read without a line
};

void PrintTo(const FaultyValue& c, std::ostream* out) {
    *out << c.name;
}

class FaultyValueTest : public SettingsTest, public ::testing::WithParamInterface<FaultyValue> {};

TEST_P(FaultyValueTest, IsReportedOnceAndNothingOfTheFileIsLost) {
    const FaultyValue& c = GetParam();
    // The other keys show what must survive: `zeta` comes first although sorting would move it to
    // the end, and a nested object stands last.
    const std::string text = std::string(R"({"zeta": "first key", "globalVolume": )") + c.value +
                             R"(, "windowX": 12, "fullscreen": true, "window": {"size": [405, 720]}})";
    std::ofstream(File()) << text;
    testsupport::LogCapture log;
    engine::Settings::Load(File());
    EXPECT_EQ(engine::Settings::GetFloatInRange("globalVolume", 0.5f, 0, 1), c.read);
    // The same read again, so that the count below can show that the line is not repeated.
    EXPECT_EQ(engine::Settings::GetFloatInRange("globalVolume", 0.5f, 0, 1), c.read);
    if (c.problem) {
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1) << "told once, not at every read";
        const std::string& line = log.Lines()[0].text;
        // The path, a colon and the quoted key, in this order.
        EXPECT_NE(line.find(File().string() + ": \"globalVolume\" "), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    EXPECT_TRUE(AsideFiles(dir.Path()).empty()) << "a usable file is never set aside";

    // Written back after a change of another key: every key as it was, in the file's order.
    engine::Settings::SetFloat("soundVolume", 0.75f);
    ASSERT_TRUE(engine::Settings::Flush());
    // The ordered kind of JSON compares the order of the keys as well. The faulty value is
    // expected unchanged: a file with 1.5 still holds 1.5, although the reads gave 1.
    auto expected = nlohmann::ordered_json::parse(text);
    // A new key goes to the end. 0.75 is exact in binary, so the float that was set and this
    // double are equal.
    expected["soundVolume"] = 0.75;
    EXPECT_EQ(nlohmann::ordered_json::parse(testsupport::ReadFile(File())), expected)
        << testsupport::ReadFile(File());
}

// A number outside 0 to 1 is moved to the nearer limit: 1.5 gives 1 and -2 gives 0. 1e300 fits a
// double but not a float, which ends near 3.4e38, and gives the fallback instead of the limit. A
// number written as a text is not converted.
INSTANTIATE_TEST_SUITE_P(
    Values, FaultyValueTest,
    ::testing::Values(FaultyValue{"InRange", "0.3", 0.3f, nullptr},
                      FaultyValue{"WholeNumber", "1", 1, nullptr},
                      FaultyValue{"AboveTheRange", "1.5", 1, "1.5 lies outside 0 to 1; using 1"},
                      FaultyValue{"BelowTheRange", "-2", 0, "-2 lies outside 0 to 1; using 0"},
                      FaultyValue{"BeyondAFloat", "1e300", 0.5f, "beyond the range of a float"},
                      FaultyValue{"Text", R"("loud")", 0.5f, "holds a text, not a number; using 0.5"},
                      FaultyValue{"NumberAsText", R"("0.3")", 0.5f, "holds a text, not a number"},
                      FaultyValue{"Bool", "true", 0.5f, "holds true or false, not a number"},
                      FaultyValue{"Object", R"({"value": 0.3})", 0.5f, "holds an object, not a number"},
                      FaultyValue{"Array", "[0.3]", 0.5f, "holds an array, not a number"},
                      FaultyValue{"Null", "null", 0.5f, "holds null, not a number"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsTest, ATextOfTheWrongKindGivesTheFallbackWithOneLine) {
    std::ofstream(File()) << R"({"privacy_cooldown": 12345})";
    testsupport::LogCapture log;
    engine::Settings::Load(File());
    // The number is not turned into the text 12345; a value of the wrong kind counts as unusable
    // here too.
    EXPECT_EQ(engine::Settings::GetString("privacy_cooldown", "0"), "0");
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("\"privacy_cooldown\" holds a number, not a text"));
}

TEST_F(SettingsTest, FloatsAreWrittenInTheirShortestFormAndReadBackExactly) {
    // Values such as 0.1 and 0.3 have no exact binary form, and 1e-7 and 3.4e38 lie near the ends
    // of what is commonly written, so rounding on the way to the file or back would show.
    const float values[] = {0.3f, 0.1f, 0.7f, 0.25f, 1, 0, 0.123456789f, 1e-7f, 3.4e38f, -0.6f};
    for (float value : values) {
        SCOPED_TRACE(value);
        engine::Settings::Load(File());
        engine::Settings::SetFloat("v", value);
        ASSERT_TRUE(engine::Settings::Flush());
        // Loads the file again, so the value compared is the one parsed from the text and not the
        // one set.
        engine::Settings::Load(File());
        EXPECT_EQ(engine::Settings::GetFloat("v"), value) << "the same float, bit for bit";
    }
    engine::Settings::SetFloat("v", 0.3f);
    ASSERT_TRUE(engine::Settings::Flush());
    const std::string text = testsupport::ReadFile(File());
    // Widened to a double, 0.3f is about 0.3000000119, and that is what a plain double would
    // print. The line break in the search text makes sure that no digits follow the 3.
    EXPECT_NE(text.find("\"v\": 0.3\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, ANumberThatIsNotFiniteIsNotStored) {
    engine::Settings::Load(File());
    engine::Settings::SetFloat("v", 0.5f);
    testsupport::LogCapture log;
    // JSON has no form for NaN or infinity, so each of the two calls is refused with a line of its
    // own and the 0.5 stays.
    engine::Settings::SetFloat("v", std::numeric_limits<float>::quiet_NaN());
    engine::Settings::SetFloat("v", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(engine::Settings::GetFloat("v"), 0.5f);
}

TEST_F(SettingsTest, ATextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    engine::Settings::Load(File());
    // Written as it is, the byte 0xff would make the file invalid JSON, and the next Load would
    // set all the settings aside.
    engine::Settings::SetString("name", "ok\xff");
    ASSERT_TRUE(engine::Settings::Flush());
    engine::Settings::Load(File());
    // The bytes EF BF BD are U+FFFD, the replacement character; one bad byte became one such
    // character, and the text before it is kept.
    EXPECT_EQ(engine::Settings::GetString("name"), "ok\xEF\xBF\xBD");
}

// A file that cannot be read or cannot be set aside: one line saying what happened, the
// defaults, and the file exactly as it was after a Flush (which fails quietly).
struct KeptSettings {
    // Also chooses in the test how the file is built, so a new row needs its own branch there.
    const char* name;
    const char* problem;
};

void PrintTo(const KeptSettings& c, std::ostream* out) {
    *out << c.name;
}

class KeptSettingsTest : public ::testing::TestWithParam<KeptSettings> {
protected:
    void TearDown() override { engine::Settings::Reset(); }
    testsupport::TempDir dir;
};

TEST_P(KeptSettingsTest, IsLeftAsItIsAndSaysWhy) {
    const std::string name = GetParam().name;
    std::filesystem::path file = dir.Path() / "settings.json";
    const std::string broken = "{ broken";
    if (name == "SymlinkLoop") {
        // The link points to itself, so opening it fails and there is no text to parse.
        std::filesystem::create_symlink("settings.json", file);
    } else if (name == "AsideNameTooLong") {
        // The name of the file aside would be over 255 bytes: the rename fails as in a read-only
        // folder (which the tests, run as root, cannot make).
        file = dir.Path() / (std::string(240, 's') + ".json");
        // The name has 240 + 5 = 245 bytes and can be created. `.broken-` makes it 253, and what
        // follows takes it over 255.
        std::ofstream(file) << broken;
    } else if (name == "ReadOnlyFolder") {
        // Folder permissions do not hold root back, so the rename would succeed and the case would
        // not arise.
        if (geteuid() == 0) GTEST_SKIP() << "root renames in a read-only folder";
        std::ofstream(file) << broken;
        // Renaming changes the folder and needs write permission on it; reading the file does not,
        // so Load still gets as far as the broken text.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    testsupport::LogCapture log;
    engine::Settings::Load(file);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;
    EXPECT_NE(line.find("left as it is"), std::string::npos) << line;
    // The line must not promise a file that is not there.
    EXPECT_EQ(line.find("set aside as"), std::string::npos) << "nothing was renamed: " << line;
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("globalVolume", 0.5f), 0.5f);

    engine::Settings::SetFloat("globalVolume", 0.8f);
    // The broken file still has its name, so a write would replace the only copy of it.
    EXPECT_FALSE(engine::Settings::Flush());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the load has said it all";
    // Lets the folder be cleaned up again; for the other two cases it changes nothing that
    // matters.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    if (name == "SymlinkLoop") {
        // A looping link has no content to compare, so it is enough that the link is still there.
        EXPECT_TRUE(std::filesystem::is_symlink(file));
    } else {
        EXPECT_EQ(testsupport::ReadFile(file), broken);
    }
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
}

// The texts in brackets are the system's reasons for the failed rename. The first row fails
// already at reading, so no rename is mentioned.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptSettingsTest,
    ::testing::Values(KeptSettings{"SymlinkLoop", "Too many levels of symbolic links"},
                      KeptSettings{"AsideNameTooLong", "could not be set aside (File name too long)"},
                      KeptSettings{"ReadOnlyFolder", "could not be set aside (Permission denied)"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

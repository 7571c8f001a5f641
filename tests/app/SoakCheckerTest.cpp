/*
 * Runs complete autoplayed games with a `SoakChecker` called after each frame, and checks what it
 * reports. One game runs undisturbed and must pass every invariant. The others get one deliberate
 * fault shortly before a check, and the checker must blame that invariant alone. `Play` drives
 * them all: it starts the game, injects the fault through a callback and quits once the game clock
 * has reached the wanted time.
 */
#include "app/SoakChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/GameApp.h"
#include "framework/GameLocator.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "support/TestSupport.h"

namespace {

using Invariant = app::SoakChecker::Invariant;

// The autoplayed game with the checker watching, until `seconds` of game time; `meddle` runs once,
// five seconds before the check of minute 2.
void Play(app::SoakChecker& checker, const std::filesystem::path& data, int seconds,
          const std::function<void(GameMainManager&)>& meddle = {}) {
    engine::Log::SetStderrEnabled(false);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = data;
    // Twice the frames the run needs at 60 a second: 180 s gives 21600. The clock test in the
    // callback is meant to end the run earlier.
    options.frames = seconds * 60 * 2;
    bool meddled = false;
    app::RunGame(options, [&] {
        // Comes before the quit below, so the checker also sees the last frame, the one on which a
        // minute is completed.
        checker.AfterFrame();
        GameMainManager* mgr = GameLocator::LiveMainManager();
        // Until a main manager is live there is no clock to read and nothing to meddle with.
        if (!mgr) return;
        // The clock stays at 115 or above for the rest of the run, so the flag is what keeps the
        // fault from being repeated on each later frame.
        if (meddle && !meddled && mgr->seconds >= 115) {
            meddle(*mgr);
            meddled = true;
        }
        if (mgr->seconds >= seconds) engine::Application::Quit(0);
    });
}

// Gives the first weapon found in the cells, or null when every cell is empty.
WeaponEntity* SomeWeapon(GameMainManager& mgr) {
    for (auto& cell : mgr.weapons) {
        if (WeaponEntity* weapon = cell.Get()) return weapon;
    }
    return nullptr;
}

TEST(SoakCheckerTest, ThreeMinutesOfAutoplayPassEveryInvariant) {
    testsupport::TempDir data;
    app::SoakChecker checker;
    Play(checker, data.Path(), 180);
    EXPECT_EQ(checker.Failed(), 0);
    // Lists each failure by its own text, which the bare count above does not show.
    for (const std::string& failure : checker.Failures())
        ADD_FAILURE() << failure;
    EXPECT_EQ(checker.MinutesChecked(), 3);
    EXPECT_GE(checker.DigCycles(), 3);
    // An invariant that was never evaluated would also show no failures, so each one must have
    // passed at least once.
    for (int i = 0; i < app::SoakChecker::InvariantCount; ++i) {
        const auto invariant = static_cast<Invariant>(i);
        EXPECT_GT(checker.Passed(invariant), 0) << app::SoakChecker::Name(invariant) << " was checked";
    }
}

// A fault put into a running game is found by the check it breaks, and by no other.
struct Fault {
    const char* name;
    // Runs inside the frame callback, on the live game; `data` is the directory the game saves to.
    std::function<void(GameMainManager&, const std::filesystem::path& data)> make;
    Invariant breaks;
    // Looked for in the first recorded failure.
    const char* said;  // in the description of the failure
};

void PrintTo(const Fault& f, std::ostream* out) {
    *out << f.name;
}

class SoakCheckerFinds : public ::testing::TestWithParam<Fault> {};

TEST_P(SoakCheckerFinds, TheFaultAndNothingElse) {
    const Fault& fault = GetParam();
    testsupport::TempDir data;
    app::SoakChecker checker;
    // 150 s takes in the checks of minutes 1 and 2 and stops before minute 3, so the fault made at
    // 115 s meets one check.
    Play(checker, data.Path(), 150, [&](GameMainManager& mgr) { fault.make(mgr, data.Path()); });
    EXPECT_GT(checker.Failed(fault.breaks), 0);
    // The total equals the count of the broken invariant, so the others have none.
    EXPECT_EQ(checker.Failed(), checker.Failed(fault.breaks)) << "only the broken invariant fails";
    // Fatal, because `front()` on an empty list is undefined.
    ASSERT_FALSE(checker.Failures().empty());
    EXPECT_NE(checker.Failures().front().find(fault.said), std::string::npos) << checker.Failures().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, SoakCheckerFinds,
                         ::testing::Values(Fault{"AUnitOutsideTheGrid",
                                                 [](GameMainManager& mgr, const std::filesystem::path&) {
                                                     // The copy goes straight into the scene and is given
                                                     // no cell, so the units in the scene no longer match
                                                     // those in the grids.
                                                     engine::Instantiate(
                                                         *mgr.so->weaponBuyDataSO->prefabRoot);
                                                 },
                                                 Invariant::Grids, "units in the scene for"},
                                           Fault{"TwoMoreBulletsOfOneWeapon",
                                                 [](GameMainManager& mgr, const std::filesystem::path&) {
                                                     WeaponEntity* weapon = SomeWeapon(mgr);
                                                     // Leaves this lambda, not the test: the game plays
                                                     // on and the test then fails on the missing fault as
                                                     // well.
                                                     ASSERT_NE(weapon, nullptr);
                                                     for (int i = 0; i < 2; ++i) {
                                                         engine::SceneObject* shot = engine::Instantiate(
                                                             *mgr.so->weaponBuyDataSO->bulletRoot);
                                                         // Both bullets name the same weapon as their source,
                                                         // which puts them on that weapon's count.
                                                         shot->GetComponent<BulletEntity>()->data =
                                                             engine::Handle<WeaponEntity>(weapon);
                                                     }
                                                 },
                                                 Invariant::Bullets, "bullets in flight"},
                                           Fault{"ASaveThatCannotBeWritten",
                                                 [](GameMainManager&, const std::filesystem::path& data) {
                                                     // The file has to go first, since a directory cannot
                                                     // be created under a name that is taken. With a
                                                     // directory in its place, the profile can be neither
                                                     // written nor read as a file.
                                                     std::filesystem::remove(data / "profile.txt");
                                                     std::filesystem::create_directory(data / "profile.txt");
                                                 },
                                                 Invariant::SaveLoadsBack, "cannot be read back"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

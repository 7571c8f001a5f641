#include "support/game/GameTest.h"

#include "app/GameComponents.h"
#include "framework/GameUtils.h"
#include "gameplay_framework/DataAssets.h"

namespace testsupport {

void GameTest::SetUp() {
    StorageTest::SetUp();
    // A test that ended with game time paused (a dialog left open) must not stop the next one.
    GameUtils::SetTimeScale(1);
    GameUtils::ResumeGameTime();
    app::RegisterAllComponents();
}

void GameTest::TearDown() {
    StorageTest::TearDown();
    // Nothing holds a data asset once the engine is empty; the next test reads its own.
    DataAssetRegistry::Shared().Clear();
}

}  // namespace testsupport

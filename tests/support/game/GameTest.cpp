#include "support/game/GameTest.h"

#include "framework/GameTypes.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/GameStates.h"
#include "framework/GameUtils.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/SceneManager.h"

namespace testsupport {

void GameTest::SetUp() {
    StorageTest::SetUp();
    // A test that ended with game time paused (a dialog left open) must not stop the next one.
    GameUtils::SetTimeScale(1);
    GameUtils::ResumeGameTime();
    game::RegisterTypes();
}

bool GameTest::InMainGame() {
    GameLocator* locator = GameLocator::Instance();
    return locator && locator->GameProcedure &&
           dynamic_cast<GameStates::GameMainState*>(locator->GameProcedure->CurrentState()) != nullptr;
}

void GameTest::BootIntoMainGame(int frames) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    for (int i = 0; i < frames && !InMainGame(); ++i)
        Frames(1);
    ASSERT_TRUE(InMainGame());
}

void GameTest::TearDown() {
    StorageTest::TearDown();
    // Nothing holds a data asset once the engine is empty; the next test reads its own.
    DataAssetRegistry::Shared().Clear();
}

}  // namespace testsupport

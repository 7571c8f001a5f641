#pragma once

#include "support/storage/StorageTest.h"

namespace testsupport {

// A test of the game: a storage test with every component type, data-asset type and record
// kind registered (as the program registers them), game time running at scale 1 and no data
// asset kept from an earlier test.
class GameTest : public StorageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The procedure is in its main game state (the game has started).
    static bool InMainGame();
    // Loads the boot scene and runs frames until the main game has started: the real locator,
    // data, scene and start-up flow. Fails the test when it does not start within `frames`.
    void BootIntoMainGame(int frames = 120);
};

}  // namespace testsupport

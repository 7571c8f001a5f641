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
};

}  // namespace testsupport

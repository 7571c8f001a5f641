#pragma once

#include <memory>

#include "support/TestSupport.h"

namespace testsupport {

// An engine test whose data folder and stored settings are in a temporary folder of its own,
// reset after the test.
class StorageTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempDir> dataDir;
};

}  // namespace testsupport

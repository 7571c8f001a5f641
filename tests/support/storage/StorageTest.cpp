/*
 * Points the data folder and the settings at a new temporary folder once the engine is reset, and
 * deletes that folder last.
 */
#include "support/storage/StorageTest.h"

#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace testsupport {

void StorageTest::SetUp() {
    EngineTest::SetUp();
    dataDir = std::make_unique<TempDir>();
    engine::DataFolder::Init(dataDir->Path());
    engine::Settings::Load(dataDir->Path() / "settings.json");
}

void StorageTest::TearDown() {
    EngineTest::TearDown();
    engine::Settings::Reset();
    dataDir.reset();
}

}  // namespace testsupport

/*
 * Fills an achievement asset from its record and rejects one without a condition, since
 * AchievementManager::OnInit clones it without a null check.
 */
#include "gameplay_framework/AchievementSO.h"

void AchievementSO::Read(const DataReader& reader) {
    saveKey = reader.String("saveKey");
    displayName = reader.String("displayName");
    icon = reader.String("icon");
    tagContainer.Read(reader, "tagContainer");
    desc = reader.String("desc");
    logic = reader.Record<AchievementLogic>("logic");
    if (!logic) reader.Fail("logic", "missing: every achievement has a logic record");
}

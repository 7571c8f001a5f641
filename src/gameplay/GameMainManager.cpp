#include "gameplay/GameMainManager.h"

#include <algorithm>
#include <string>

#include "framework/GameLocator.h"
#include "gameplay/MergeGrid.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"

// Cell numbers computed by MergeGrid index the manager's arrays directly, so both must agree on 18
// cells in rows of 6. A change on one side alone stops the build here instead of running past an
// array.
static_assert(GameMainManager::GridSize == MergeGrid::CellCount);
static_assert(GameMainManager::GridColumns == MergeGrid::Columns);

namespace {

// With no live event manager the event is dropped and the state change still stands. An event
// raised without data carries an empty std::any.
void Raise(GameEventType type, std::any data = {}) {
    if (EventManager* bus = GameLocator::LiveEventManager()) bus->RaiseEvent(type, std::move(data));
}

// One of the two grids with everything that differs between them: the cells, the level table,
// the unit template and the three events.
template <class Unit, class Info>
struct GridSide {
    // A reference, so writes through a const GridSide still reach the manager's own array.
    std::array<engine::Handle<Unit>, GameMainManager::GridSize>& cells;
    // Also a reference: the table must outlive the side, and pointers taken into it are kept by
    // the units.
    const std::vector<Info>& levels;
    const engine::Template* prefab;
    const char* kind;  // for log lines
    GameEventType added;
    GameEventType merged;
    GameEventType moved;
};

// An empty cell and a unit without info both count as NoUnit, so callers can compare two cells
// without null checks.
template <class Unit>
int LevelOf(const engine::Handle<Unit>& cell) {
    const Unit* unit = cell.Get();
    return unit && unit->info ? unit->info->level : MergeGrid::NoUnit;
}

// A new unit copied from the side's template, or null (with a log line) when the template is
// missing or does not carry the unit's component.
template <class Unit, class Info>
Unit* CreateUnit(const GridSide<Unit, Info>& side) {
    if (!side.prefab) {
        engine::Log::Error(std::string(side.kind) + "模板缺失，无法创建单位");
        return nullptr;
    }
    engine::SceneObject* object = engine::Instantiate(*side.prefab);
    if (!object) return nullptr;  // the copy logged its authoring fault
    Unit* unit = object->GetComponent<Unit>();
    if (!unit) {
        engine::Log::Error(side.prefab->File() + ": " + side.kind + "模板上没有单位组件");
        // The copy already exists in the scene, so it is destroyed here; otherwise each failed
        // attempt would leave a stray object behind.
        engine::Destroy(*object);
    }
    return unit;
}

// Room is checked before anything is created, so a full grid costs no object. The unit gets its
// level before it enters the cell and the event goes out, so listeners never see it without one.
// The event data holds a Unit pointer (WeaponEntity* or ToolEntity*), and std::any_cast must name
// exactly that type.
template <class Unit, class Info>
GameMainManager::AddResult AddUnit(const GridSide<Unit, Info>& side, const Info* info) {
    const int cell = MergeGrid::FirstEmpty(side.cells);
    if (cell < 0) return GameMainManager::AddResult::Full;
    Unit* unit = CreateUnit(side);
    // A unit that cannot be made leaves the grid as it was; the buy button then charges nothing.
    if (!unit) return GameMainManager::AddResult::Full;
    unit->SetInfo(info);
    side.cells[static_cast<std::size_t>(cell)] = unit;
    Raise(side.added, unit);
    return GameMainManager::AddResult::Success;
}

template <class Unit, class Info>
GameMainManager::MergeResult DropUnit(const GridSide<Unit, Info>& side, const SoundCatalogs* sounds, int srcX,
                                      int srcY, int destX, int destY) {
    using Result = GameMainManager::MergeResult;
    const int src = MergeGrid::CellIndex(srcX, srcY);
    const int dest = MergeGrid::CellIndex(destX, destY);
    if (!MergeGrid::IsCell(src) || !MergeGrid::IsCell(dest)) {
        // Only the panel calls this, with cells of its grid; anything else changes nothing.
        engine::Log::Error(std::string(side.kind) + "格子超出范围：(" + std::to_string(srcX) + "," +
                           std::to_string(srcY) + ") -> (" + std::to_string(destX) + "," +
                           std::to_string(destY) + ")");
        return Result::Same;
    }
    // References to the handles themselves: the reset and the swap below change the grid, not
    // copies.
    auto& a = side.cells[static_cast<std::size_t>(src)];
    auto& b = side.cells[static_cast<std::size_t>(dest)];
    const int levelCount = static_cast<int>(side.levels.size());
    // Decide works from indexes and levels alone; the units are touched only in the cases below.
    switch (MergeGrid::Decide(src, dest, LevelOf(a), LevelOf(b), levelCount)) {
        case MergeGrid::Outcome::Same:
            return Result::Same;
        case MergeGrid::Outcome::OutOfLevel:
            return Result::OutOfLevel;
        case MergeGrid::Outcome::Merge: {
            // The unit in the destination cell survives and moves up one entry: two units of level
            // 2 leave one using entry 3. The index is not checked again here, so this relies on
            // Decide answering Merge only when that next entry exists.
            b->SetInfo(&side.levels[static_cast<std::size_t>(LevelOf(b) + 1)]);
            // The owner is reached through the handle, so the destroy must come before the reset
            // that empties the source cell.
            engine::Destroy(a->Owner());
            a.Reset();
            Raise(side.merged);
            if (sounds) sounds->agMerge.Play();
            return Result::Merge;
        }
        case MergeGrid::Outcome::Swap:
            break;
    }
    // Exchanging with an empty handle is a plain move, so a free destination needs no separate
    // branch.
    std::swap(a, b);
    Raise(side.moved);
    return Result::Swap;
}

// Raises a unit in place, with the same event and sound as a merge. Returns false, changing
// nothing, for a null unit, a unit without info, an empty table or the top level.
template <class Unit, class Info>
bool LevelUpUnit(const GridSide<Unit, Info>& side, const SoundCatalogs* sounds, Unit* ent) {
    if (!ent || !ent->info) return false;
    // The lookup clamps, so the top level finds itself: with 10 levels, level 9 asks for 10 and
    // gets entry 9 again. Comparing the pointers then detects the top, which works because `info`
    // points into this same table.
    const Info* next = GetInRangeRef(side.levels, ent->info->level + 1);
    if (!next || next == ent->info) return false;  // already at the top level
    ent->SetInfo(next);
    Raise(side.merged);
    if (sounds) sounds->agMerge.Play();
    return true;
}

template <class T>
const std::vector<T>& EmptyTable() {
    static const std::vector<T> empty;
    return empty;
}

}  // namespace

void GameMainManager::Read(const engine::FieldReader& fields) {
    prettyPrint = fields.Bool("prettyPrint");
    // The field holds an asset path; the reader resolves it through the shared registry and gets
    // the file and component names along with it.
    const DataReader reader = DataReader::ForComponentField(fields.Raw("so"), "so", fields.File(),
                                                            "GameMainManager", DataAssetRegistry::Shared());
    so = reader.Asset<GameDataSO>("so");
}

// ---- currencies ----

void GameMainManager::Money(int value) {
    // Bounded at the top only: 10000000 is stored as 9999999. The event is raised even when the
    // amount stays the same.
    money = std::min(value, CurrencyCap);
    Raise(GameEventType::CurrencyChanged);
}

void GameMainManager::Stone(int value) {
    stone = std::min(value, CurrencyCap);
    Raise(GameEventType::CurrencyChanged);
}

// ---- grids ----

namespace {
// Built afresh for each call, so it follows the current `so`. Without data the table is empty and
// the template null, which makes creation fail with a log line. Both branches of the table choice
// are const lvalues, so the reference binds to the real vector and no copy is made.
GridSide<WeaponEntity, WeaponInfo> WeaponSide(GameMainManager& mgr) {
    const WeaponBuyDataSO* data = mgr.so ? mgr.so->weaponBuyDataSO : nullptr;
    return {mgr.weapons,
            data ? data->weaponInfoes : EmptyTable<WeaponInfo>(),
            data ? data->prefabRoot : nullptr,
            "武器",
            GameEventType::OnWeaponAdded,
            GameEventType::OnWeaponMerge,
            GameEventType::OnWeaponMoved};
}

GridSide<ToolEntity, ToolInfo> ToolSide(GameMainManager& mgr) {
    const ToolBuyDataSO* data = mgr.so ? mgr.so->toolBuyDataSO : nullptr;
    return {mgr.tools,
            data ? data->toolInfoes : EmptyTable<ToolInfo>(),
            data ? data->prefabRoot : nullptr,
            "工具",
            GameEventType::OnToolAdded,
            GameEventType::OnToolMerge,
            GameEventType::OnToolMoved};
}
}  // namespace

// Unlike WeaponAdd, this neither looks for a free cell nor raises an event; placing the unit is
// left to the caller.
WeaponEntity* GameMainManager::NewWeapon(const WeaponInfo* info) {
    WeaponEntity* unit = CreateUnit(WeaponSide(*this));
    if (unit) unit->SetInfo(info);
    return unit;
}

ToolEntity* GameMainManager::NewTool(const ToolInfo* info) {
    ToolEntity* unit = CreateUnit(ToolSide(*this));
    if (unit) unit->SetInfo(info);
    return unit;
}

GameMainManager::AddResult GameMainManager::WeaponAdd(const WeaponInfo* info) {
    return AddUnit(WeaponSide(*this), info);
}

GameMainManager::AddResult GameMainManager::ToolAdd(const ToolInfo* info) {
    return AddUnit(ToolSide(*this), info);
}

GameMainManager::MergeResult GameMainManager::WeaponOperation(int srcX, int srcY, int destX, int destY) {
    // Without `so` there is no sound catalogue, and a null pointer makes the operation silent.
    return DropUnit(WeaponSide(*this), so ? &so->soundCatalogs : nullptr, srcX, srcY, destX, destY);
}

GameMainManager::MergeResult GameMainManager::ToolOperation(int srcX, int srcY, int destX, int destY) {
    return DropUnit(ToolSide(*this), so ? &so->soundCatalogs : nullptr, srcX, srcY, destX, destY);
}

bool GameMainManager::LevelUpWeapon(WeaponEntity* ent) {
    return LevelUpUnit(WeaponSide(*this), so ? &so->soundCatalogs : nullptr, ent);
}

bool GameMainManager::LevelUpTool(ToolEntity* ent) {
    return LevelUpUnit(ToolSide(*this), so ? &so->soundCatalogs : nullptr, ent);
}

// ---- lookups ----

const MobInfo* GameMainManager::mobInfo() const {
    // Caves beyond the last entry repeat it: with 5 entries, level 7 uses entry 4. Null means no
    // data or an empty table.
    return so && so->battleCaveDataSO ? GetInRangeRef(so->battleCaveDataSO->mobInfoes, curCaveLevel)
                                      : nullptr;
}

// Clamped against its own list, so the boss table may differ in length from the mob table.
const MobInfo* GameMainManager::bossInfo() const {
    return so && so->battleCaveDataSO ? GetInRangeRef(so->battleCaveDataSO->bossInfoes, curCaveLevel)
                                      : nullptr;
}

// ---- events ----

void GameMainManager::RegisterEvents() {
    EventManager* bus = GameLocator::LiveEventManager();
    if (!bus) return;
    // A second game in the same run (the main game requested again) must not pay every kill
    // and every block twice, so an earlier registration is dropped first.
    UnregisterEvents();
    using L = EventManager::ContextListener;
    subscriptions.push_back(
        bus->Subscribe(GameEventType::OnEntityDeath, L::Of(this, &GameMainManager::__OnEntityDeath)));
    subscriptions.push_back(
        bus->Subscribe(GameEventType::OnDigBlockDeath, L::Of(this, &GameMainManager::__OnDigBlockDeath)));
}

void GameMainManager::UnregisterEvents() {
    subscriptions.clear();
}

#include "gameplay/StoneMachineStates.h"

#include <algorithm>
#include <limits>

#include "framework/GameLocator.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolDigEntity.h"
#include "gameplay/ToolEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "ui/GameMainPanel.h"

namespace {
constexpr int ColumnWidth = 6;       // blocks per row of the dig column
constexpr int FreshRows = 6;         // rows of a fresh column
constexpr int RowsPerGrowth = 2;     // rows added whenever the column's bottom comes into view
constexpr float WorldPerUi = 0.01f;  // world units per UI layout unit
}  // namespace

GameMainManager* GameMainState::mgr() const {
    return GameLocator::Instance()->GameMainManager.Get();
}
void GameMainState::ChangeState(const std::string& name, std::any stateData) {
    mgr()->stoneMachine->ChangeState(name, std::move(stateData), true);
}

namespace {
// How far below the dig ground's bottom edge (or the lowest digger) blocks exist as blocks. A
// growing column builds its new rows at most three and a half rows below the bottom edge, so
// every row a dig grows into is placed at once; only rows built far ahead (a column built
// deep in one go) wait as kinds. No digger reaches them, and none is drawn (blocks show only
// inside the dig ground), but as blocks each would cost a box in the physics world, moved
// with the column on every step.
constexpr float ReachRows = 4;

// The dig ground's bottom edge in the column's frame.
float GroundBottomLocal(const GameMainManager& mgr, const engine::SceneObject& root) {
    const WorldData& world = *mgr.worldData;
    return root.InverseTransformPoint({0, world.blockSpawnPos.y - world.blockHeight * WorldPerUi, 0}).y;
}

bool WithinReach(const GameMainManager& mgr, int row, float lowestLocal) {
    const float hunit = mgr.worldData->hunit;
    return -hunit * static_cast<float>(row) >= lowestLocal - ReachRows * hunit;  // the row's top edge
}

// `kinds` null: drawn block by block as the blocks are made.
void PlaceRow(GameMainManager& mgr, engine::SceneObject& root, const engine::Template& prefab, int row,
              const DigBlockInfo* const* kinds) {
    for (int column = 0; column < ColumnWidth; ++column) {
        engine::SceneObject* block = engine::Instantiate(prefab, &root);
        if (!block) continue;  // the copy's fault is already logged
        block->SetLocalPosition(mgr.worldData->GetBlockLocalPos(column, row));
        if (auto* entity = block->GetComponent<DigBlockEntity>())
            entity->SetInfo(kinds ? kinds[column] : mgr.GetDigBlockInfo(row));
    }
}
}  // namespace

void BuildBlockRows(GameMainManager& mgr, int first, int count) {
    engine::SceneObject* root = mgr.digBlockRoot;
    const engine::Template* prefab = mgr.so->digDataSO->prefabRoot;
    if (!root || !prefab) return;
    const float bottom = GroundBottomLocal(mgr, *root);
    for (int row = first; row < first + count; ++row) {
        if (mgr.unplacedBlocks.empty() && WithinReach(mgr, row, bottom)) {
            PlaceRow(mgr, *root, *prefab, row, nullptr);
            continue;
        }
        // Deeper rows wait below this one. Their kinds are drawn now, as for a placed row.
        if (mgr.unplacedBlocks.empty()) mgr.firstUnplacedRow = row;
        for (int column = 0; column < ColumnWidth; ++column)
            mgr.unplacedBlocks.push_back(mgr.GetDigBlockInfo(row));
    }
}

void PlaceRowsWithinReach(GameMainManager& mgr, float lowestLocal) {
    engine::SceneObject* root = mgr.digBlockRoot;
    const engine::Template* prefab = mgr.so->digDataSO->prefabRoot;
    if (!root || !prefab) return;
    std::size_t placed = 0;
    for (; placed < mgr.unplacedBlocks.size() && WithinReach(mgr, mgr.firstUnplacedRow, lowestLocal);
         placed += ColumnWidth) {
        PlaceRow(mgr, *root, *prefab, mgr.firstUnplacedRow, mgr.unplacedBlocks.data() + placed);
        ++mgr.firstUnplacedRow;
    }
    mgr.unplacedBlocks.erase(mgr.unplacedBlocks.begin(),
                             mgr.unplacedBlocks.begin() + static_cast<std::ptrdiff_t>(placed));
}

int UnplacedBlockRows(const GameMainManager& mgr) {
    return static_cast<int>(mgr.unplacedBlocks.size()) / ColumnWidth;
}

// Blocks that the column has carried wholly above the dig ground are out of sight (they are
// drawn only inside it) and out of play: left there, they would pile up for the whole dig, and
// a digger thrown up onto them would bounce on blocks no one can see, far above the column.
namespace {
void RemoveRowsAboveTheGround(engine::SceneObject& root, float top, float blockSize) {
    // The column's placement once for all its blocks (a block's Position reads it again).
    const engine::WorldFrame column = root.Frame();
    // Runs on every frame of a dig over every block: the height first, as nearly all are below
    // the edge, and the component search only for the few that are not.
    for (engine::SceneObject* child : root.Children()) {
        if (child->IsDestroying()) continue;
        const bool above = column.TransformPoint(child->LocalPosition()).y - blockSize * 0.5f > top;
        if (above && child->GetComponent<DigBlockEntity>()) engine::Destroy(*child);
    }
}
}  // namespace

namespace StoneMachineStates {

void ReadyState::OnEnter() {
    GameMainState::OnEnter();
    GameMainManager& m = *mgr();
    GameMainPanel::Instance()->ToggleStoneReady(true);
    waitTimer = m.so->digDataSO->autoDigTime;
    if (engine::SceneObject* root = m.digBlockRoot) {
        // A copy: the blocks stay listed as children until the end of the frame.
        const std::vector<engine::SceneObject*> oldBlocks = root->Children();
        for (engine::SceneObject* block : oldBlocks)
            engine::Destroy(*block);
        root->SetPosition(m.worldData->blockSpawnPos);
    }
    m.unplacedBlocks.clear();
    m.blockHeight = FreshRows;
    BuildBlockRows(m, 0, FreshRows);
}

void ReadyState::OnUpdate(float delta) {
    GameMainState::OnUpdate(delta);
    if (waitTimer > 0) waitTimer -= delta;
    // Checked outside the countdown so that a wait authored as 0 starts the dig at once.
    if (waitTimer <= 0) ChangeState("StartDig", {});
}

void ReadyState::OnLeave() {
    GameMainState::OnLeave();
    GameMainPanel::Instance()->ToggleStoneReady(false);
}

void StartDig::OnEnter() {
    GameMainState::OnEnter();
    GameMainManager& m = *mgr();
    const DigDataSO& dig = *m.so->digDataSO;
    waitTimer = dig.waitAfterDigTime;
    if (!dig.toolPrefabRoot) return;
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        ToolEntity* tool = m.tools[static_cast<std::size_t>(i)];
        if (!tool) continue;
        engine::SceneObject* object = engine::Instantiate(*dig.toolPrefabRoot);
        if (!object) continue;  // the copy's fault is already logged
        auto* digger = object->GetComponent<ToolDigEntity>();
        if (!digger) {
            engine::Destroy(*object);
            continue;
        }
        digEntities.emplace_back(digger);
        object->SetPosition(m.worldData->GetToolEntSpawnPos(i % GameMainManager::GridColumns,
                                                            i / GameMainManager::GridColumns));
        digger->SetInfo(tool->info);
    }
}

void StartDig::OnUpdate(float delta) {
    GameMainState::OnUpdate(delta);
    GameMainManager& m = *mgr();
    const WorldData& world = *m.worldData;

    // 1. Forget the worn-out diggers; find the lowest of the others.
    min = std::numeric_limits<float>::max();
    for (auto i = digEntities.size(); i-- > 0;) {
        ToolDigEntity* digger = digEntities[i];
        if (!digger) {
            digEntities.erase(digEntities.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        min = std::min(min, digger->Owner().Position().y);
    }

    engine::SceneObject* root = m.digBlockRoot;
    if (root) {
        // 2. The dig ground's top and bottom edges in the column's own frame.
        const float top = world.blockSpawnPos.y;
        const float bottomLocal = root->InverseTransformPoint({0, top - world.blockHeight * WorldPerUi, 0}).y;
        const float topLocal = root->InverseTransformPoint({0, top, 0}).y;

        // 3. How far the column has scrolled up, in blocks (0 - x keeps an unscrolled 0 positive).
        GameMainPanel::Instance()->SetDepthText((0.0f - topLocal) / world.wunit *
                                                m.so->digDataSO->depthValueModifier);

        // 4. The ground's bottom edge passed the centre of the third row from the bottom: grow.
        if (bottomLocal < world.hunit * static_cast<float>(3 - m.blockHeight) - world.hunit * 0.5f) {
            BuildBlockRows(m, m.blockHeight, RowsPerGrowth);
            m.blockHeight += RowsPerGrowth;
        }

        // 5. Scroll up at twice the depth of the lowest digger below the top edge, per second.
        if (min < top) root->SetPosition(root->Position() + engine::Vec3{0, (top - min) * 2 * delta, 0});
        RemoveRowsAboveTheGround(*root, top, world.hunit);

        // 6. Rows built ahead that the scroll or a digger has come near become blocks.
        if (!m.unplacedBlocks.empty()) {
            float lowest = GroundBottomLocal(m, *root);
            if (!digEntities.empty()) lowest = std::min(lowest, root->InverseTransformPoint({0, min, 0}).y);
            PlaceRowsWithinReach(m, lowest);
        }
    }

    // 7. The last digger is gone: wait, then start over.
    if (digEntities.empty()) {
        waitTimer -= delta;
        if (waitTimer <= 0) ChangeState("ReadyState", {});
    }
}

}  // namespace StoneMachineStates

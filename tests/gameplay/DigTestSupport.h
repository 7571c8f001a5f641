#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/StoneMachineStates.h"
#include "gameplay/ToolDigEntity.h"
#include "gameplay/ToolEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Component.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TextField.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestSupport.h"
#include "support/game/GameTest.h"
#include "ui/GameMainPanel.h"
#include "ui/GuiUtils.h"

namespace digtest {

// Runs the dig machine once per frame with the scaled frame time, as the game tick does.
class MachineDriver : public engine::Component {
public:
    void Update() override {
        if (machine) machine->Update(engine::Time::DeltaTime());
    }
    StateMachine* machine = nullptr;
};

// A copy of the shipped root data whose dig data and tool-damage enhancement a test may change.
struct DataOverride {
    explicit DataOverride(const GameDataSO& shipped) {
        const DigDataSO& d = *shipped.digDataSO;
        dig.prefabRoot = d.prefabRoot;
        dig.toolPrefabRoot = d.toolPrefabRoot;
        dig.depthValueModifier = d.depthValueModifier;
        dig.autoDigTime = d.autoDigTime;
        dig.waitAfterDigTime = d.waitAfterDigTime;
        dig.digBlockInfoes = d.digBlockInfoes;
        dig.digBlockPriorities = d.digBlockPriorities;
        const EnhanceSOData& e = *shipped.enhanceDataSO;
        enhance.soes = e.soes;
        enhance.addCash = e.addCash;
        enhance.addStone = e.addStone;
        enhance.addWeaponDamage = e.addWeaponDamage;
        enhance.addToolDamage = e.addToolDamage;
        root.battleCaveDataSO = shipped.battleCaveDataSO;
        root.digDataSO = &dig;
        root.weaponBuyDataSO = shipped.weaponBuyDataSO;
        root.toolBuyDataSO = shipped.toolBuyDataSO;
        root.enhanceDataSO = &enhance;
        root.gTargetSO = shipped.gTargetSO;
        root.soundCatalogs = shipped.soundCatalogs;
    }
    DigDataSO dig;
    EnhanceSOData enhance;
    GameDataSO root;
};

// The real game booted to its main state, with the dig machine driven by the test. What the
// game start provides (the world layout from the main panel, the column root with its one
// kinematic body, the dig machine, the block reward listener) is used when it is there and
// made the same way when it is not.
class DigTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        BootIntoMainGame();
        if (HasFatalFailure()) return;
        // From here the test runs the dig machine itself (the game tick would run it too).
        GameLocator::Instance()->GameProcedure->enabled = false;
        mgr = GameLocator::Instance()->GameMainManager;
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->so, nullptr);
        shipped = mgr->so;
        EnsureDigSetup();
        ClearToolGrid();
        auto& driverObject = engine::Engine::Instance().CreateObject("DigDriver");
        driverObject.SetKeepAcrossLoads(true);
        driver = &driverObject.AddComponent<MachineDriver>();
        // A change the game start left pending is applied now, not in the middle of a test;
        // the machine runs from the test's first EnterReady on.
        mgr->stoneMachine->Update(0);
    }
    void TearDown() override {
        if (GameLocator::Instance() && GameLocator::Instance()->GameMainManager) {
            mgr->so = shipped;
            if (overriddenToolKey) mgr->enhanceItems.erase(*overriddenToolKey);
        }
        GameTest::TearDown();
        // The shared data assets point at object templates, whose cache the engine reset
        // emptied: the next test loads both afresh.
        DataAssetRegistry::Shared().Clear();
    }

    // The world layout as the main panel gives it: the dig ground's top-left corner and size,
    // and the centres of the tool grid's cells.
    static WorldData ScreenLayout() {
        WorldData w;
        gui::Component& panel = Panel();
        if (gui::Widget* ground = panel.GetChild("digGround")) {
            w.blockSpawnPos = GuiUtils::LocalToWorld(*ground, {0, 0});
            w.blockWidth = ground->Width();
            w.blockHeight = ground->Height();
        }
        if (auto* list = panel.GetChild<gui::List>("lstItem1")) {
            list->EnsureBoundsCorrect();
            for (int i = 0; i < 18 && i < list->NumChildren(); ++i) {
                const gui::Widget* cell = list->GetChildAt(i);
                w.toolEntSpawnPos[static_cast<std::size_t>(i)] =
                    GuiUtils::LocalToWorld(*cell, {cell->Width() * 0.5f, cell->Height() * 0.5f});
            }
        }
        w.AfterInjectData();
        return w;
    }

    void EnsureDigSetup() {
        if (!mgr->worldData || mgr->worldData->blockWidth <= 0)
            mgr->worldData = std::make_unique<WorldData>(ScreenLayout());
        if (!mgr->digBlockRoot) {
            auto& root = engine::Engine::Instance().CreateObject("digBlockRoot");
            root.AddComponent<physics::Rigidbody2D>().SetType(physics::BodyType::Kinematic);
            root.SetPosition(mgr->worldData->blockSpawnPos);
            mgr->digBlockRoot = &root;
        }
        if (!mgr->stoneMachine) {
            mgr->stoneMachine = std::make_unique<StateMachine>();
            mgr->readyState = std::make_unique<StoneMachineStates::ReadyState>();
            mgr->startDig = std::make_unique<StoneMachineStates::StartDig>();
            mgr->stoneMachine->AddState("ReadyState", *mgr->readyState);
            mgr->stoneMachine->AddState("StartDig", *mgr->startDig);
        }
        auto& events = *GameLocator::Instance()->EventManager;
        if (events.GetEventHandler(GameEventType::OnDigBlockDeath).actions.empty()) mgr->RegisterEvents();
    }
    void ClearToolGrid() {
        for (auto& cell : mgr->tools) {
            if (ToolEntity* tool = cell) engine::Destroy(tool->Owner());
            cell.Reset();
        }
    }

    // Uses a changeable copy of the shipped data from here on.
    DataOverride& Override() {
        if (!overrideData) {
            overrideData = std::make_unique<DataOverride>(*shipped);
            mgr->so = &overrideData->root;
        }
        return *overrideData;
    }
    // The tool-damage enhancement of value `value`, bought to `level`.
    void SetToolDamageEnhancement(float value, int level) {
        DataOverride& data = Override();
        toolDamage.saveKey = "test_tool_damage";
        toolDamage.maxLevel = 1;
        toolDamage.levelInfo = {{1, 10, value}};
        data.enhance.addToolDamage = &toolDamage;
        mgr->enhanceItems[toolDamage.saveKey] =
            std::make_unique<EnhanceItem>(EnhanceItem{&toolDamage, level});
        overriddenToolKey = toolDamage.saveKey;
    }

    ToolEntity& PutTool(int cell, const ToolInfo* info) {
        auto& object = engine::Engine::Instance().CreateObject("Tool" + std::to_string(cell));
        auto& tool = object.AddComponent<ToolEntity>();
        tool.SetInfo(info);
        mgr->tools[static_cast<std::size_t>(cell)] = &tool;
        return tool;
    }
    const std::vector<ToolInfo>& ToolLevels() const { return shipped->toolBuyDataSO->toolInfoes; }

    void EnterReady() {
        mgr->stoneMachine->ChangeState("ReadyState", {}, true);
        driver->machine = mgr->stoneMachine.get();
    }
    State* Current() const { return mgr->stoneMachine->CurState(); }
    bool Digging() const { return Current() == mgr->startDig.get(); }
    bool Ready() const { return Current() == mgr->readyState.get(); }

    // The blocks of the column (not those on their way out).
    std::vector<DigBlockEntity*> Blocks() const {
        std::vector<DigBlockEntity*> found;
        for (engine::SceneObject* child : mgr->digBlockRoot->Children()) {
            if (child->IsDestroying()) continue;
            if (auto* block = child->GetComponent<DigBlockEntity>()) found.push_back(block);
        }
        return found;
    }
    // The diggers in the world (not those on their way out).
    static std::vector<ToolDigEntity*> Diggers() {
        std::vector<ToolDigEntity*> found;
        for (ToolDigEntity* d : engine::Engine::Instance().FindObjectsOfType<ToolDigEntity>())
            if (!d->Owner().IsDestroying()) found.push_back(d);
        return found;
    }

    // Frames of 1/60 s until `done` holds or `limit` frames have run; the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        int n = 0;
        while (n < limit && !done()) {
            Frames(1);
            ++n;
        }
        return n;
    }

    // The main panel's ready indicator and depth text.
    static gui::Component& Panel() { return *GameMainPanel::Instance()->ContentPane(); }
    static bool ReadyIndicatorOn() {
        gui::Controller* c = Panel().GetController("cStoneReady");
        return c && c->SelectedPage() == "ready";
    }
    // The number shown by the depth text (NaN when it shows none).
    static double DepthShown() {
        auto* label = dynamic_cast<gui::TextField*>(Panel().GetChild("lblDepth"));
        if (!label) return std::nan("");
        std::smatch m;
        const std::string text = label->DisplayedText();
        if (!std::regex_search(text, m, std::regex(R"(-?[0-9][0-9,]*(\.[0-9]+)?)"))) return std::nan("");
        std::string digits = m.str();
        std::erase(digits, ',');
        return std::strtod(digits.c_str(), nullptr);
    }

    GameMainManager* mgr = nullptr;
    const GameDataSO* shipped = nullptr;
    MachineDriver* driver = nullptr;
    std::unique_ptr<DataOverride> overrideData;
    EnhanceSO toolDamage;
    std::optional<std::string> overriddenToolKey;
};

}  // namespace digtest

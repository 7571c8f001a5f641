/*
 * Drives the game's start-up from the boot scene to the main game, and its way into quitting.
 * Boot() loads the scene, which creates the locator with its system components; the tests then
 * step frames and watch the procedure go from the loading state to its target. The evidence is the
 * type of the current state, the loading panel, the live scene objects and the captured log. For
 * the order of initialisation and disposal, subclasses of the system components write to a shared
 * journal. The last tests cover the singleton and the handles used to find scene components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "framework/EventManager.h"
#include "framework/GameInitor.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/LazyMonoHandle.h"
#include "framework/MonoSingleton.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/BagManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"
#include "ui/LoadingPanel.h"
#include "ui/UI_Bindings.h"

using engine::Engine;

namespace {

// The function-local static gives all Noting instantiations one journal, so calls on different
// component types end up in a single order. It outlives each test and therefore has to be cleared
// before use.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// System components that note when the locator initialises and disposes them.
template <class Base>
class Noting : public Base {
public:
    // Each Base has its own label, because each instantiation has its own static. It has to be set
    // before the components are created, since OnInit reads it.
    static inline std::string label;
    // The note is written before Base::OnInit runs, so it shows the order in which the calls begin
    // and the state the procedure had before this component did its own work. Without a procedure
    // or a current state there is no suffix.
    void OnInit() override {
        std::string extra;
        if (auto* procedure = GameLocator::Instance()->GameProcedure.Get();
            procedure && procedure->CurrentState()) {
            extra = dynamic_cast<LoadingState*>(procedure->CurrentState()) ? "(loading)" : "(other)";
        }
        Journal().push_back("init " + label + extra);
        Base::OnInit();
    }
    void OnDestroy() override { Journal().push_back("destroy " + label); }
};

class StartupTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Journal().clear();
    }
    // Counts by name and not by component type, so an object left behind without its component
    // would still be noticed.
    static int Count(const std::vector<engine::SceneObject*>& objects, const std::string& name) {
        return static_cast<int>(
            std::count_if(objects.begin(), objects.end(), [&](auto* o) { return o->name == name; }));
    }
    // A failing ASSERT leaves only this helper, and the calling test goes on with its next line.
    // The locator is checked without stepping a frame, so the load has to create it before it
    // returns.
    void Boot() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
        ASSERT_NE(GameLocator::Instance(), nullptr);
    }
    // Dereferences the locator and its handle unchecked, so it may be used only after a boot that
    // worked.
    GameProcedure& Procedure() { return *GameLocator::Instance()->GameProcedure; }
};

TEST_F(StartupTest, BootReachesTheMainGameAfterTheSceneLoad) {
    testsupport::LogCapture log;
    Boot();
    // Booting only gets as far as the loading state; the main game needs further frames.
    EXPECT_NE(dynamic_cast<LoadingState*>(Procedure().CurrentState()), nullptr);
    // The limit of 30 frames turns a load that never ends into a failed assertion below instead of
    // a hang.
    for (int i = 0; i < 30 && !dynamic_cast<GameStates::GameMainState*>(Procedure().CurrentState()); ++i)
        Frames(1);
    ASSERT_NE(dynamic_cast<GameStates::GameMainState*>(Procedure().CurrentState()), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GameMainScene");
    EXPECT_FALSE(LoadingPanel::IsShown()) << "leaving the loading state disposes its panel";

    std::vector<std::string> flow;
    // Unrelated log lines are filtered out, so the comparison covers exactly these two messages,
    // their order and their number.
    for (auto& line : log.Lines()) {
        if (line.text.find("加载场景") != std::string::npos ||
            line.text.find("进入主游戏状态") != std::string::npos)
            flow.push_back(line.text);
    }
    // Asked for by the procedure's start and by the game's start-up, the load runs once.
    EXPECT_EQ(flow, (std::vector<std::string>{"加载场景，进入 GameMain 状态", "进入主游戏状态"}));
    EXPECT_NE(Engine::Instance().FindObjectsWithTag("Bound").size(), 0u);
}

TEST_F(StartupTest, LoadingTheBootSceneAgainKeepsOneSetOfEverything) {
    Boot();
    Frames(10);
    // By now the main game is running, and the boot scene is loaded over it. The counts below mean
    // something only once this load has ended, hence the assertion on isDone.
    auto op = engine::SceneManager::LoadSceneAsync("Boot");
    Frames(10);
    ASSERT_TRUE(op->isDone);
    const auto objects = Engine::Instance().Objects();
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<GameInitor>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<GameLocator>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<EventManager>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<GameProcedure>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<AchievementManager>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<GameMainManager>(true).size(), 1u);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<BagManager>(true).size(), 1u);
    EXPECT_EQ(Count(objects, "GameInitor"), 1) << "the second boot object removed itself";
    // The static instance has to be the component that is left in the scene, not the duplicate
    // that was removed.
    EXPECT_EQ(GameInitor::Instance(), Engine::Instance().FindObjectOfType<GameInitor>());
}

TEST_F(StartupTest, SecondBootComponentChangesNothingElse) {
    Boot();
    Frames(10);
    GameLocator* locator = GameLocator::Instance();
    State* mainState = Procedure().CurrentState();
    ASSERT_NE(dynamic_cast<GameStates::GameMainState*>(mainState), nullptr);
    // Opened after the first start-up, so the load message of that first run is not counted.
    testsupport::LogCapture log;
    auto op = engine::SceneManager::LoadSceneAsync("Boot");
    Frames(10);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(GameLocator::Instance(), locator);
    EXPECT_EQ(Procedure().CurrentState(), mainState) << "no state was requested again";
    // The equal state pointer alone would not prove this: a reload could be over within ten frames
    // and end in the same state object.
    EXPECT_EQ(log.Count("加载场景"), 0);
}

TEST_F(StartupTest, LocatorInitialisesAndDisposesInItsOrder) {
    // Each noting subclass is registered under a name of its own, to which the edited template can
    // then refer.
    engine::ComponentRegistry::Register<Noting<EventManager>>("NotingEventManager");
    engine::ComponentRegistry::Register<Noting<SoundManager>>("NotingSoundManager");
    engine::ComponentRegistry::Register<Noting<GameProcedure>>("NotingGameProcedure");
    engine::ComponentRegistry::Register<Noting<AchievementManager>>("NotingAchievementManager");
    engine::ComponentRegistry::Register<Noting<GameMainManager>>("NotingGameMainManager");
    Noting<EventManager>::label = "events";
    Noting<SoundManager>::label = "sound";
    Noting<GameProcedure>::label = "procedure";
    Noting<AchievementManager>::label = "achievements";
    Noting<GameMainManager>::label = "main";

    // The game's own locator template is used with only its type names changed, so its structure
    // of children and components stays under test.
    auto document = nlohmann::json::parse(engine::Assets::ReadText("templates/GameLocator.json"));
    for (auto& child : document["children"]) {
        for (auto& component : child["components"]) {
            const std::string type = component["type"];
            // SoundManager becomes NotingSoundManager, for example. BagManager has no noting
            // subclass registered, so it keeps its type and does not appear in the journal.
            if (type != "BagManager") component["type"] = "Noting" + type;
        }
    }
    auto locatorTemplate = engine::Template::FromJson(document, "noting locator");
    ASSERT_NE(engine::Instantiate(*locatorTemplate), nullptr);
    // The suffix on the last two entries shows that the loading state has been entered by the time
    // those systems are initialised, so their start-up code already runs with a current state.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"init events", "init sound", "init procedure",
                                                   "init achievements(loading)", "init main(loading)"}));
    // Cleared so that disposal is compared on its own. The expected order is the exact reverse of
    // initialisation.
    Journal().clear();
    GameLocator::Instance()->DoDispose();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"destroy main", "destroy achievements",
                                                   "destroy procedure", "destroy sound", "destroy events"}));
}

TEST_F(StartupTest, TargetWithoutSceneIsEnteredWithinTheRequest) {
    Boot();
    // No frame runs between the request and the check, so the state has to be entered inside
    // ChangeState. The frame that follows gives a panel requested by mistake the chance to appear.
    Procedure().ChangeState(GameProcedure::GameState::Quitting);
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    Frames(1);
    EXPECT_FALSE(LoadingPanel::IsShown()) << "no loading panel for a state without a scene";
}

TEST_F(StartupTest, ApplicationQuitGoesStraightToQuitting) {
    Boot();
    // One frame is enough for the panel to show but not for the load to finish, so the quit
    // arrives in the middle of loading.
    Frames(1);
    EXPECT_TRUE(LoadingPanel::IsShown());
    testsupport::LogCapture log;
    Engine::Instance().DispatchApplicationQuit();
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_FALSE(LoadingPanel::IsShown()) << "quitting while loading disposes the loading panel";
    Frames(10);  // the scene load that was running finishes
    // Checked a second time because the end of the load could otherwise still switch to the main
    // game.
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_EQ(log.Count("进入主游戏状态"), 0) << "the main game is never started, so nothing is saved";
}

TEST_F(StartupTest, ApplicationQuitLeavesTheMainGameForQuitting) {
    Boot();
    Frames(10);
    ASSERT_NE(dynamic_cast<GameStates::GameMainState*>(Procedure().CurrentState()), nullptr);
    // Opened after start-up, so only a load caused by the quit itself would be counted.
    testsupport::LogCapture log;
    Engine::Instance().DispatchApplicationQuit();
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_EQ(log.Count("加载场景"), 0) << "quitting does not pass through the loading state";
}

// The loading state shows the load's progress; the bar is full from 0.9 and the main game
// starts only at 1.
TEST_F(StartupTest, LoadingPanelFollowsTheLoadAndTheSwitchWaitsForItsEnd) {
    Boot();
    std::vector<std::string> shown;
    // Takes one sample of the label per frame for as long as the loading state is current.
    while (dynamic_cast<LoadingState*>(Procedure().CurrentState())) {
        // Ends a load that never finishes after 30 samples.
        ASSERT_LT(shown.size(), 30u);
        Frames(1);
        // The frame just run may have left the loading state and disposed the panel, and then
        // there is no view to read.
        if (!LoadingPanel::IsShown()) break;
        auto* view = dynamic_cast<UI_LoadingPanel*>(LoadingPanel::Instance()->ContentPane());
        ASSERT_NE(view, nullptr);
        shown.push_back(view->m_lblProg->Text());
    }
    ASSERT_NE(dynamic_cast<GameStates::GameMainState*>(Procedure().CurrentState()), nullptr);
    // With a single sample, front and back would be the same entry and the two checks below would
    // contradict each other.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "100.00%") << "a full bar while the scene is being activated";
    EXPECT_NE(shown.front(), "100.00%");
}

TEST(LoadingBar, IsFullFromNinetyPercentOfTheLoad) {
    // The bar is progress / 0.9, held between 0 and 1: 0.45 gives 0.5, 0.95 would give about 1.06
    // and stops at 1, and -0.2 stops at 0.
    const std::pair<float, float> cases[] = {{0, 0},     {0.45f, 0.5f}, {0.9f, 1},
                                             {0.95f, 1}, {1, 1},        {-0.2f, 0}};
    for (auto [progress, bar] : cases)
        EXPECT_FLOAT_EQ(LoadingState::BarFraction(progress), bar) << progress;
}

// The boot scene with another configured state.
class BootStateTest : public StartupTest {
protected:
    // Takes the real boot scene, replaces just the configured state and instantiates the objects
    // directly, without the scene manager. The boot component has to be the first component of the
    // first object, as the path into the JSON is fixed.
    void BootWith(const std::string& oneshotGameState) {
        auto document = nlohmann::json::parse(engine::Assets::ReadText("scenes/Boot.json"));
        document["objects"][0]["components"][0]["oneshotGameState"] = oneshotGameState;
        scene = engine::Template::FromJson(document, "boot with " + oneshotGameState);
        engine::InstantiateAll(*scene);
        ASSERT_NE(GameLocator::Instance(), nullptr);
    }
    // A member, so that the template lives until the test is over and not just until BootWith
    // returns.
    std::unique_ptr<engine::Template> scene;
};

TEST_F(BootStateTest, QuittingGoesStraightToQuittingAndNeverStartsTheGame) {
    testsupport::LogCapture log;
    BootWith("Quitting");
    // The first check shows that quitting is entered during the boot itself, the second one, ten
    // frames later, that nothing switches away from it.
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    Frames(10);
    EXPECT_NE(dynamic_cast<QuittingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_FALSE(LoadingPanel::IsShown());
    EXPECT_EQ(log.Count("进入主游戏状态"), 0);
}

TEST_F(BootStateTest, LoadingAsTargetIsReportedAndStaysInTheLoadingState) {
    testsupport::LogCapture log;
    // The loading state learns its target from a parameter. Named as the target itself it gets
    // none, so it has nothing to move on to and stays current.
    BootWith("Loading");
    EXPECT_NE(dynamic_cast<LoadingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "entered again without a parameter";
    Frames(10);
    EXPECT_NE(dynamic_cast<LoadingState*>(Procedure().CurrentState()), nullptr);
    EXPECT_EQ(log.Count("进入主游戏状态"), 0);
}

TEST_F(StartupTest, RequestingTheMainGameAgainReloadsItsScene) {
    Boot();
    Frames(10);
    testsupport::LogCapture log;
    Procedure().ChangeState(GameProcedure::GameState::GameMain);
    EXPECT_NE(dynamic_cast<LoadingState*>(Procedure().CurrentState()), nullptr);
    Frames(10);
    EXPECT_NE(dynamic_cast<GameStates::GameMainState*>(Procedure().CurrentState()), nullptr);
    // The final state would look the same without a reload, so the log has to show that the scene
    // was loaded once more and the main game entered once more.
    EXPECT_EQ(log.Count("scene loaded: GameMainScene"), 1);
    EXPECT_EQ(log.Count("进入主游戏状态"), 1);
}

TEST_F(StartupTest, UnknownTopLevelStateNameIsItsNumber) {
    EXPECT_EQ(GameProcedure::NameOf(GameProcedure::GameState::Loading), "Loading");
    EXPECT_EQ(GameProcedure::NameOf(static_cast<GameProcedure::GameState>(5)), "5");
}

// Helpers for finding scene components.
class Probe : public engine::Component {};

TEST_F(StartupTest, MonoSingletonCreatesOneKeptObject) {
    // A type local to this test cannot have an instance from elsewhere, so the first call has to
    // create it.
    struct Single : MonoSingleton<Single> {};
    Single& first = Single::Instance();
    Single& second = Single::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.Owner().KeepsAcrossLoads());
    const auto objects = Engine::Instance().Objects();
    // Compares by address, so the result says that the engine lists this owner exactly once.
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [&](auto* o) { return o == &first.Owner(); }), 1);
    EXPECT_NE(first.Owner().name.find("Single"), std::string::npos);
}

TEST_F(StartupTest, LazyHandleLooksAgainAfterItsComponentDies) {
    LazyMonoHandle<Probe> handle;
    EXPECT_EQ(handle.Value(), nullptr);
    auto& a = Engine::Instance().CreateObject("a").AddComponent<Probe>();
    EXPECT_EQ(handle.Value(), &a) << "an empty result is not cached for good";
    // No frame runs before the next lookup, so the handle has to reject the component right after
    // Destroy and not only after the engine has removed it.
    engine::Destroy(a.Owner());
    auto& b = Engine::Instance().CreateObject("b").AddComponent<Probe>();
    EXPECT_EQ(handle.Value(), &b) << "a destroyed component is looked up again";
    Frames(1);
    // The conversion to a pointer has to agree with Value(), also after the frame in which the
    // destroyed object goes away.
    EXPECT_EQ(static_cast<Probe*>(handle), &b);
}

}  // namespace

namespace {

TEST_F(StartupTest, SystemComponentDestroyedOnItsOwnReadsAsEmptyThroughTheLocator) {
    Boot();
    // Only the object that owns this component is destroyed; the locator and its other systems
    // have to stay usable.
    engine::Destroy(GameLocator::Instance()->BagManager->Owner());
    Frames(1);
    EXPECT_EQ(GameLocator::Instance()->BagManager.Get(), nullptr) << "a weak handle, not a dangling pointer";
    EXPECT_NE(GameLocator::Instance()->EventManager.Get(), nullptr);
}

}  // namespace

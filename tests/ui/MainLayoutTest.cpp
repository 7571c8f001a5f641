#include <algorithm>
#include <string>
#include <vector>

#include "ScreenRect.h"
#include "UiTest.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Widgets.h"
#include "platform/gui/Window.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World.h"
#include "ui/GuiUtils.h"
#include "ui/UI_Bindings.h"

// The main screen as the game world needs it: where mobs, the boss, bullets, diggers and blocks
// go, that the UI over them lets them show, and that the scene's walls keep the diggers over
// the dig ground.

namespace {

// What a mob and the boss can cover, in layout units around their slot's corner. A mob is
// 67 tall, spawns up to 25 off its slot and bobs 33 up and down; the boss stands on slot 2
// at twice the size with the same bobbing.
constexpr float MobHalf = 67.0f / 2, MobReach = 25 + 33 + MobHalf;
constexpr float BossHalf = 67, BossReach = 33 + BossHalf;
// Bullets start up to 20 units around the shooting point.
constexpr float ShotSpread = 20;
// A digger is a ball of 80 units.
constexpr float DiggerRadius = 40;

using uitest::Rect;
using uitest::RectOf;

Rect Around(gui::Vec2 centre, float halfWidth, float halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

// How much of the world beneath the UI is hidden at a point of the screen: the combined
// opacity of the filled shapes shown there (0: the world shows fully, 1: not at all). Texts,
// empty icons and strokes are thin and left out.
float CoverAt(const gui::Widget& w, gui::Vec2 point, float parentAlpha = 1) {
    if (!w.IsDisplayed()) return 0;
    const float alpha = parentAlpha * w.Alpha();
    float clear = 1;
    if (auto* g = dynamic_cast<const gui::Graph*>(&w); g && g->shape != gui::ShapeType::Empty) {
        const Rect box = RectOf(w);
        if (point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom)
            clear *= 1 - alpha * g->fillColor.a / 255.0f;
    }
    if (auto* c = dynamic_cast<const gui::Component*>(&w)) {
        for (int i = 0; i < c->NumChildren(); ++i)
            clear *= 1 - CoverAt(*c->GetChildAt(i), point, alpha);
    }
    return 1 - clear;
}

// The largest cover over a rectangle, sampled every 8 units.
float MostCoverIn(const gui::Widget& root, const Rect& r) {
    float most = 0;
    for (float y = r.top; y < r.bottom; y += 8)
        for (float x = r.left; x < r.right; x += 8)
            most = std::max(most, CoverAt(root, {x, y}));
    return most;
}

class MainLayoutTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = UI_GameMainPanel::CreateInstance();
        ASSERT_NE(panel, nullptr);
    }
    std::vector<gui::Graph*> Mobs() const {
        return {panel->m_pMob_0, panel->m_pMob_1, panel->m_pMob_2, panel->m_pMob_3, panel->m_pMob_4};
    }
    Rect Cell(const gui::List& list, int i) const { return RectOf(*list.GetChildAt(i)); }
    float HudBottom() const {
        const gui::Widget* hud = panel->GetChild("hudBg");
        return hud ? RectOf(*hud).bottom : 0;
    }

    std::unique_ptr<UI_GameMainPanel> panel;
};

TEST_F(MainLayoutTest, TheMainPanelHasTheWorldPlaceholdersAndTwoGridsOfEighteen) {
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(panel->GetChild("pMob_" + std::to_string(i)), nullptr);
    EXPECT_EQ(panel->GetChild("pMob_0"), panel->m_pMob_0);
    ASSERT_EQ(panel->m_lstItem0->NumItems(), 18);
    ASSERT_EQ(panel->m_lstItem1->NumItems(), 18);
    for (int i = 0; i < 18; ++i) {
        EXPECT_NE(dynamic_cast<UI_NormalItemView*>(panel->m_lstItem1->GetChildAt(i)), nullptr);
        // Both grids keep cells that a finger can hit.
        for (const gui::List* list : {panel->m_lstItem0, panel->m_lstItem1}) {
            EXPECT_GE(list->GetChildAt(i)->Width(), 80) << list->name << " " << i;
            EXPECT_GE(list->GetChildAt(i)->Height(), 80) << list->name << " " << i;
        }
    }
    ASSERT_NE(panel->GetChild("hudBg"), nullptr);
}

TEST_F(MainLayoutTest, TheDigGroundLiesUnderTheDiggerGridThreeBlocksDeepAndSeeThrough) {
    const Rect ground = RectOf(*panel->m_digGround);
    const gui::List& tools = *panel->m_lstItem1;
    const float block = (ground.right - ground.left) / 6;
    // Directly below the grid and as wide as its six columns: each digger falls into its own
    // column of blocks.
    const float gridBottom = Cell(tools, 17).bottom;
    EXPECT_GE(ground.top, gridBottom);
    EXPECT_LE(ground.top - gridBottom, 12);
    for (int column = 0; column < 6; ++column) {
        const Rect cell = Cell(tools, 12 + column);
        EXPECT_NEAR((cell.left + cell.right) / 2, ground.left + block * (column + 0.5f), 1) << column;
    }
    // Three rows of blocks show, down to the bottom of the screen.
    EXPECT_GE(ground.bottom - ground.top, 3 * block);
    EXPECT_LE(ground.bottom, gui::Stage::DesignHeight);
    EXPECT_GE(ground.left, 0);
    EXPECT_LE(ground.right, gui::Stage::DesignWidth);
    // The blocks are world sprites beneath the UI: nothing is painted over them.
    EXPECT_LE(MostCoverIn(*panel, ground), 0.02f);
}

TEST_F(MainLayoutTest, TheDiggersFallThroughAFaintDiggerGrid) {
    const gui::List& tools = *panel->m_lstItem1;
    const float gridTop = Cell(tools, 0).top, gridBottom = Cell(tools, 17).bottom;
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        const Rect cell = Cell(tools, column);
        const float x = (cell.left + cell.right) / 2;
        // A digger drops from the centre of its cell and falls down its column, across the
        // cells under it and the gaps between them.
        const Rect path{x - DiggerRadius, gridTop, x + DiggerRadius, gridBottom};
        EXPECT_LE(MostCoverIn(*panel, path), 0.3f) << path;
    }
    // The weapon grid, which nothing falls through, is painted solidly for contrast.
    const Rect weapon = Cell(*panel->m_lstItem0, 7);
    EXPECT_GE(CoverAt(*panel, {(weapon.left + weapon.right) / 2, (weapon.top + weapon.bottom) / 2}), 0.6f);
}

TEST_F(MainLayoutTest, TheBattleAreaShowsFiveMobsAndTheDoubleSizeBoss) {
    const Rect battle = RectOf(*panel->m_playGround);
    const float hudBottom = HudBottom();
    EXPECT_GE(battle.top, hudBottom - 1);
    for (const gui::Graph* mob : Mobs()) {
        SCOPED_TRACE(mob->name);
        const gui::Vec2 slot = mob->LocalToRoot({0, 0});
        const Rect reach = Around(slot, MobHalf, MobReach);
        EXPECT_TRUE(battle.Contains(reach)) << reach << " in " << battle;
        EXPECT_GE(reach.top, hudBottom);
        // Standing on its slot, a mob is covered by nothing.
        EXPECT_LE(MostCoverIn(*panel, Around(slot, MobHalf, MobHalf)), 0.02f);
    }
    // The boss, wherever it bobs, stays in the battle area and clear of the boxes that show
    // its health and countdown and the cave level.
    const gui::Vec2 bossSlot = panel->m_pMob_2->LocalToRoot({0, 0});
    const Rect boss = Around(bossSlot, BossHalf, BossReach);
    EXPECT_TRUE(battle.Contains(boss)) << boss << " in " << battle;
    EXPECT_GE(boss.top, hudBottom);
    EXPECT_FALSE(boss.Overlaps(RectOf(*panel->m_caveInfoCom))) << boss;
    EXPECT_LE(MostCoverIn(*panel, boss), 0.02f);
    // The cave information floats over the top of the battle area; its texts are readable
    // there on both pages of the box.
    EXPECT_TRUE(battle.Contains(RectOf(*panel->m_caveInfoCom)));
}

TEST_F(MainLayoutTest, BulletsStartBelowTheMobsAboveTheWeaponButtons) {
    const gui::Vec2 shot = panel->m_pShootPoint->LocalToRoot({0, 0});
    const float bossSlot = panel->m_pMob_2->LocalToRoot({0, 0}).y;
    for (const gui::Graph* mob : Mobs())
        EXPECT_GT(shot.y - ShotSpread, mob->LocalToRoot({0, 0}).y + MobReach) << mob->name;
    EXPECT_GE(shot.y - ShotSpread, bossSlot + BossReach) << "no bullet starts inside the boss";
    EXPECT_LT(shot.y, RectOf(*panel->m_btnBuy0).top);
    EXPECT_LT(shot.y, RectOf(*panel->m_playGround).bottom);
    EXPECT_NEAR(shot.x, gui::Stage::DesignWidth / 2.0f, 1);
}

// The walls of the scene, measured in the running game against the main panel it shows.
class DigWallTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        BootToMainGame();
        gui::Window* window = gui::Stage::Instance().FindWindow("GameMainPanel");
        ASSERT_NE(window, nullptr);
        panel = dynamic_cast<UI_GameMainPanel*>(window->ContentPane());
        ASSERT_NE(panel, nullptr);
        const gui::Graph& ground = *panel->m_digGround;
        groundTopLeft = GuiUtils::LocalToWorld(ground, {0, 0});
        groundBottomRight = GuiUtils::LocalToWorld(ground, {ground.Width(), ground.Height()});
        const gui::Widget& firstCell = *panel->m_lstItem1->GetChildAt(0);
        gridTop = GuiUtils::LocalToWorld(firstCell, {0, 0}).y;
    }
    // A digger: a ball falling under gravity, bouncing.
    engine::SceneObject& DropDigger(engine::Vec3 at, engine::Vec2 velocity) {
        engine::SceneObject& digger = engine::Engine::Instance().CreateObject("Digger");
        digger.SetPosition(at);
        auto& body = digger.AddComponent<physics::Rigidbody2D>();
        body.SetType(physics::BodyType::Dynamic);
        body.SetVelocity(velocity);
        digger.AddComponent<physics::CircleCollider2D>().SetRadius(DiggerRadius / 100);
        digger.GetComponent<physics::CircleCollider2D>()->SetBounciness(0.8f);
        return digger;
    }

    UI_GameMainPanel* panel = nullptr;
    engine::Vec3 groundTopLeft, groundBottomRight;
    float gridTop = 0;
};

TEST_F(DigWallTest, WallsStandAtTheSidesOfTheDigGroundFromTheDiggerGridToTheBottom) {
    const float bottom = -6.67f;
    EXPECT_NEAR(groundBottomRight.y, bottom, 0.01f) << "the dig ground reaches the bottom of the screen";
    const float middle = (groundTopLeft.x + groundBottomRight.x) / 2;
    for (const float y : {gridTop - 0.02f, (gridTop + groundTopLeft.y) / 2, groundTopLeft.y,
                          (groundTopLeft.y + bottom) / 2, bottom + 0.02f}) {
        SCOPED_TRACE(y);
        for (const auto& [direction, name, x] : {std::tuple{-1.0f, "DigWallLeft", groundTopLeft.x},
                                                 std::tuple{1.0f, "DigWallRight", groundBottomRight.x}}) {
            const auto hit = physics::World::Instance().Raycast({middle, y}, {direction, 0}, 5);
            ASSERT_TRUE(hit.has_value()) << name;
            EXPECT_EQ(hit->collider->Owner().name, name);
            EXPECT_NE(hit->collider->Owner().tag, "Bound")
                << "bullets pass walls; only the edges remove them";
            EXPECT_NEAR(hit->point.x, x, 0.01f) << name;
        }
    }
    // Above the digger grid the walls stop: the battle area and the grids' sides are open.
    EXPECT_FALSE(physics::World::Instance().Raycast({middle, gridTop + 0.1f}, {-1, 0}, 3.5f).has_value());
}

TEST_F(DigWallTest, ADiggerThrownSidewaysFromAnOuterCellStaysOverTheDigGround) {
    const gui::List& tools = *panel->m_lstItem1;
    for (const auto& [cell, speed] : {std::pair{0, -8.0f}, std::pair{17, 8.0f}}) {
        SCOPED_TRACE(cell);
        const gui::Widget& from = *tools.GetChildAt(cell);
        engine::SceneObject& digger =
            DropDigger(GuiUtils::LocalToWorld(from, {from.Width() / 2, from.Height() / 2}), {speed, 2});
        const float radius = DiggerRadius / 100;
        for (int frame = 0; frame < 180; ++frame) {
            Frames(1);
            const engine::Vec3 at = digger.Position();
            ASSERT_GE(at.x, groundTopLeft.x + radius - 0.02f) << "frame " << frame;
            ASSERT_LE(at.x, groundBottomRight.x - radius + 0.02f) << "frame " << frame;
        }
        // The column fills the dig ground: the digger comes down onto it (or into it), bouncing
        // at most about its own size above the ground's top edge.
        EXPECT_LT(digger.Position().y, groundTopLeft.y + 3 * radius) << "it came down onto the dig ground";
        engine::Engine::Instance().Destroy(digger);
        Frames(1);
    }
}

TEST_F(DigWallTest, ADiggerThrownUpHardStaysUnderTheDiggerGridsTop) {
    // Hits throw diggers up, and a crowded shaft with the column rising under it throws some
    // hard: the ceiling over the digger grid keeps them out of the rows and the battle above.
    const gui::Widget& from = *panel->m_lstItem1->GetChildAt(2);
    engine::SceneObject& digger =
        DropDigger(GuiUtils::LocalToWorld(from, {from.Width() / 2, from.Height() / 2}), {1, 15});
    const float radius = DiggerRadius / 100;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        ASSERT_LE(digger.Position().y, gridTop - radius + 0.02f) << "frame " << frame;
    }
}

}  // namespace

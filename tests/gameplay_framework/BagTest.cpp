/*
 * Covers how a bag splits items into stacks and when it tells its listeners. Adding fills existing
 * stacks of the same model in list order and then opens new ones; removing walks the same order
 * and drops the emptied stacks. Such changes just mark the bag, and the next frame update sends
 * one notice for all of them. The splitting rules are tested on plain bags, the notices on the
 * locator's bag with real frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/GameLocator.h"
#include "gameplay_framework/BagManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"

namespace {

// Keeps the order of the list, so a comparison checks where each stack stands as well as its size.
std::vector<int> Amounts(const BagManager& bag) {
    std::vector<int> amounts;
    for (auto& stack : bag.Items())
        amounts.push_back(stack->amount);
    return amounts;
}

class BagTest : public ::testing::Test {
protected:
    BagTest() {
        ten.maxStack = 10;
        // A maximum of 0 means no limit.
        unlimited.maxStack = 0;
        other.maxStack = 10;
        other.type = ItemType::Equipment;
    }
    // Stacks point to their model, so the models are declared before the bag and are destroyed
    // after it.
    ItemModel ten, unlimited, other;
    BagManager bag;  // a plain object here; the frame update is tested on the locator below
};

TEST_F(BagTest, AddingTopsUpExistingStacksInOrderBeforeOpeningFullOnes) {
    // With {7, 10} and 9 to add, 3 go into the first stack, the full one takes none, and 6 open a
    // new one. With {12, 4} and 7, the stack of 12 has no room and is not cut back; 6 go into the
    // second and 1 is left over.
    const struct {
        const char* what;
        std::vector<int> before;  // stacks of `ten`, opened without looking at the maximum
        int add;
        std::vector<int> after;
    } cases[] = {
        {"empty bag", {}, 25, {10, 10, 5}},
        {"exactly full", {}, 20, {10, 10}},
        {"top up then open", {7, 10}, 9, {10, 10, 6}},
        {"overflow of one", {8}, 3, {10, 1}},
        {"fits", {8}, 2, {10}},
        {"over-full stack passed over", {12, 4}, 7, {12, 10, 1}},
    };
    for (auto& c : cases) {
        BagManager b;
        for (int amount : c.before)
            b.AddSingleItem(ten, amount);
        b.AddItem(ten, c.add);
        EXPECT_EQ(Amounts(b), c.after) << c.what;
        // The count is the sum over all stacks of the model, including what lies above the
        // maximum.
        EXPECT_EQ(b.GetItemCount(ten), [&] {
            int sum = 0;
            for (int a : c.after)
                sum += a;
            return sum;
        }()) << c.what;
    }
}

TEST_F(BagTest, AnUnlimitedKindKeepsEverythingInOneStack) {
    bag.AddItem(unlimited, 2000000000);
    // The total of 2100000000 still fits an int, whose limit is 2147483647.
    bag.AddItem(unlimited, 100000000);
    EXPECT_EQ(Amounts(bag), (std::vector<int>{2100000000}));

    BagManager b;
    // AddSingleItem takes the negative amount as it is. The room is then the int limit plus 5,
    // which would overflow in int arithmetic; the result must be -5 + 10 = 5.
    b.AddSingleItem(unlimited, -5);  // the room of this stack exceeds 32 bits
    b.AddItem(unlimited, 10);
    EXPECT_EQ(Amounts(b), (std::vector<int>{5}));
}

TEST_F(BagTest, OtherKindsAreLeftAlone) {
    bag.AddItem(other, 4);
    bag.AddItem(ten, 4);
    // 6 of the 7 fill the first stack to 10, and the last one opens a new stack at the end of the
    // list, behind the other model's.
    bag.AddItem(other, 7);
    EXPECT_EQ(Amounts(bag), (std::vector<int>{10, 4, 1}));
    EXPECT_EQ(bag.GetItemCount(other), 11);
    EXPECT_EQ(bag.GetItemsByType(ItemType::Equipment).size(), 2u);
    EXPECT_EQ(bag.GetItemsByType(ItemType::Affix).size(), 0u);
    auto byModel = bag.GetItemsByModel(ten);
    ASSERT_EQ(byModel.size(), 1u);
    EXPECT_EQ(byModel[0], bag.Items()[1].get());  // the bag's own stack, in a snapshot list
    EXPECT_EQ(bag.GetItemCount(unlimited), 0);
}

TEST_F(BagTest, RemovingTakesFromTheStacksInOrderAndDropsEmptiedOnes) {
    // The bag holds 4 and 5 of the model. Removing 6 empties the first stack and takes 2 from the
    // second, leaving 3. Removing 50 when there are 9 empties them without an error.
    const struct {
        int remove;
        std::vector<int> after;
    } cases[] = {{6, {3}}, {4, {5}}, {9, {}}, {50, {}}, {2, {2, 5}}};
    for (auto& c : cases) {
        BagManager b;
        b.AddSingleItem(ten, 4);
        // Sits between the two stacks, so removal has to step over another model and carry on
        // after erasing the stack before it.
        b.AddSingleItem(other, 1);
        b.AddSingleItem(ten, 5);
        b.RemoveItemCount(ten, c.remove);
        std::vector<int> left;
        for (auto* stack : b.GetItemsByModel(ten))
            left.push_back(stack->amount);
        EXPECT_EQ(left, c.after) << c.remove;
        EXPECT_EQ(b.GetItemCount(other), 1) << c.remove;
    }
}

TEST_F(BagTest, NonPositiveAmountsAreRefusedWithAnErrorLine) {
    testsupport::LogCapture log;
    bag.AddSingleItem(ten, 4);
    bag.AddItem(ten, 0);
    bag.AddItem(ten, -3);
    bag.RemoveItemCount(ten, -2);  // would otherwise add to the first stack
    bag.RemoveItemCount(ten, 0);
    EXPECT_EQ(Amounts(bag), (std::vector<int>{4}));
    // One error line for each of the four refused calls.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

TEST(ItemObjectTest, CloneIsShallowAndCreateItemObjectReportsAMissingModel) {
    ItemModel model;
    int payload = 7;
    ItemObject stack{&model, 3, 2, &payload};
    auto copy = stack.Clone();
    EXPECT_EQ(copy->model, &model);
    EXPECT_EQ(copy->amount, 3);
    EXPECT_EQ(copy->level, 2);
    EXPECT_EQ(std::any_cast<int*>(copy->data), &payload);  // the same data object
    copy->amount = 9;
    EXPECT_EQ(stack.amount, 3);

    testsupport::LogCapture log;
    // A missing model is reported, yet the stack is still created with its amount, so callers get
    // an object whose model is null.
    auto orphan = ItemUtils::CreateItemObject(nullptr, 5, 1);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->amount, 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, " 传入的itemModel为null！");
}

// The bag of the shipped locator, told of changes by the engine's frame update.
class BagNoticeTest : public testsupport::GameTest {
protected:
    // Instance() is valid once the template has been instantiated, so the bag is fetched last. The
    // listener is keyed by the fixture's address, which lets a test remove it later without having
    // the same callback.
    void SetUp() override {
        GameTest::SetUp();
        engine::SceneObject* locator =
            engine::Instantiate(engine::Template::Get("templates/GameLocator.json"));
        ASSERT_NE(locator, nullptr);
        // As the boot component does: the procedure's first scene load must not take it away.
        locator->SetKeepAcrossLoads(true);
        bag = GameLocator::Instance()->BagManager;
        model.maxStack = 10;
        bag->OnBagChanged.Add(BagManager::Listener::Keyed(this, [this] { ++notices; }));
    }
    BagManager* bag = nullptr;
    ItemModel model;
    int notices = 0;
};

TEST_F(BagNoticeTest, ChangesWithinOneFrameGiveOneNoticeAtTheNextFrame) {
    Frames(1);
    EXPECT_EQ(notices, 0);
    // Three changes set the same mark, so the next frame sends one notice and clears it.
    bag->AddItem(model, 3);
    bag->AddItem(model, 30);
    bag->RemoveItemCount(model, 4);
    EXPECT_EQ(notices, 0);  // not inside the changes
    Frames(1);
    EXPECT_EQ(notices, 1);
    Frames(3);
    EXPECT_EQ(notices, 1);

    bag->Clear();  // alone, it tells nobody
    Frames(1);
    EXPECT_EQ(notices, 1);
    bag->SetBagDirty();
    Frames(1);
    EXPECT_EQ(notices, 2);
    // The call marks the bag even though nothing was taken out.
    bag->RemoveItemCount(model, 1);  // a kind the bag no longer holds still counts as a change
    Frames(1);
    EXPECT_EQ(notices, 3);
}

TEST_F(BagNoticeTest, AListenerThatChangesTheBagIsToldAgainAtTheNextFrame) {
    int key = 0;
    // Runs inside the notice and changes the bag again. The mark has to be cleared before the
    // listeners are called; cleared afterwards, it would wipe out this change and the second
    // notice would not come.
    bag->OnBagChanged.Add(BagManager::Listener::Keyed(&key, [this] {
        if (bag->GetItemCount(model) < 3) bag->AddItem(model, 1);
    }));
    bag->AddItem(model, 1);
    // The amounts go from 1 to 2 to 3 over the first two notices. The third finds 3, adds nothing,
    // and the chain ends.
    Frames(1);
    EXPECT_EQ(notices, 1);
    Frames(1);
    EXPECT_EQ(notices, 2);
    Frames(1);
    EXPECT_EQ(notices, 3);  // the third item was added by the second notice
    Frames(2);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(bag->GetItemCount(model), 3);

    // Listeners are matched by key, so an empty callback is enough to remove the one from SetUp.
    bag->OnBagChanged.Remove(BagManager::Listener::Keyed(this, {}));
    bag->SetBagDirty();
    Frames(1);
    EXPECT_EQ(notices, 3);
}

TEST_F(BagNoticeTest, NoNoticeWhileTheBagsObjectIsInactiveAndAFailingListenerIsLogged) {
    bag->Owner().SetActive(false);
    bag->AddItem(model, 1);
    Frames(2);
    EXPECT_EQ(notices, 0);
    bag->Owner().SetActive(true);
    // The mark made while the object was inactive was kept, so the notice comes with the first
    // active frame.
    Frames(1);
    EXPECT_EQ(notices, 1);

    int key = 0;
    bag->OnBagChanged.Add(
        BagManager::Listener::Keyed(&key, [] { throw std::runtime_error("listener broke"); }));
    testsupport::LogCapture log;
    bag->AddItem(model, 1);
    Frames(1);
    // The counting listener was added first and has already run when the other one throws.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(log.Count("listener broke"), 1);
    // The failure neither removed a listener nor left the mark stuck: one more change gives one
    // more notice.
    bag->AddItem(model, 1);
    Frames(1);
    EXPECT_EQ(notices, 3);  // the bag goes on telling
}

}  // namespace

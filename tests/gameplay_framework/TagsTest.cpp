/*
 * Checks how a TagContainer answers queries from its assigned tags and all their ancestors, which
 * it gathers into a closure by following the parent links. Small trees are built in memory, filled
 * into containers by With and queried; later tests cover looping parents, container against
 * container, and when the closure goes stale.
 */
#include <gtest/gtest.h>

#include "gameplay_framework/Tags.h"

namespace {

// Entity <- Mob <- Boss, and a loose tag.
struct Tree {
    // The parent links point at members of this same object, so a copied Tree would still point
    // into the first one.
    TagSO entity, mob, boss, loose;
    Tree() {
        mob.parent = &entity;
        boss.parent = &mob;
    }
};

// Tags are told apart by address, as none here is given a token.
TagContainer With(std::initializer_list<const TagSO*> tags) {
    TagContainer c;
    for (auto* t : tags)
        c.AddTag(*t);
    return c;
}

TEST(TagContainerTest, AnAssignedTagAnswersForEveryAncestorButNotForDescendants) {
    Tree t;
    TagContainer boss = With({&t.boss});
    EXPECT_TRUE(boss.HasTag(t.boss));
    EXPECT_TRUE(boss.HasTag(t.mob));
    EXPECT_TRUE(boss.HasTag(t.entity));
    EXPECT_FALSE(boss.HasTag(t.loose));
    TagContainer entity = With({&t.entity});
    EXPECT_FALSE(entity.HasTag(t.mob));
}

TEST(TagContainerTest, ParentLinksThatLoopEndTheWalk) {
    TagSO a, b, c;
    a.parent = &b;
    b.parent = &a;
    c.parent = &c;  // its own parent
    TagContainer container = With({&a, &c});
    EXPECT_TRUE(container.HasTag(a));
    EXPECT_TRUE(container.HasTag(b));
    EXPECT_TRUE(container.HasTag(c));
}

TEST(TagContainerTest, MatchingComparesTheQuerysDirectTagsWithThisClosure) {
    Tree t;
    // In the last case the closure is boss, mob and entity: mob matches and loose does not, so any
    // holds and all fails.
    const struct {
        const char* what;
        std::initializer_list<const TagSO*> mine;
        std::initializer_list<const TagSO*> query;
        bool any;
        bool all;
    } cases[] = {
        {"empty query", {&t.boss}, {}, false, true},
        {"general query, specific tag", {&t.boss}, {&t.mob}, true, true},
        {"specific query, general tag", {&t.mob}, {&t.boss}, false, false},
        // The count test: one direct tag cannot match two, though the closure holds both.
        {"count test", {&t.boss}, {&t.mob, &t.boss}, true, false},
        {"two direct tags", {&t.boss, &t.loose}, {&t.mob, &t.loose}, true, true},
        {"one of two missing", {&t.boss, &t.entity}, {&t.mob, &t.loose}, true, false},
    };
    for (auto& c : cases) {
        TagContainer mine = With(c.mine);
        TagContainer query = With(c.query);
        EXPECT_EQ(mine.IsAnyWith(query), c.any) << c.what;
        EXPECT_EQ(mine.IsAllWith(query), c.all) << c.what;
    }
}

TEST(TagContainerTest, TheClosureIsRebuiltOnlyAfterAChange) {
    Tree t;
    TagContainer c = With({&t.boss});
    EXPECT_TRUE(c.HasTag(t.entity));
    EXPECT_FALSE(c.IsDirty());
    c.AddTag(t.boss);  // already assigned: no change
    EXPECT_FALSE(c.IsDirty());
    EXPECT_EQ(c.Tags().size(), 1u);
    c.RemoveTag(t.loose);  // not assigned: no change
    EXPECT_FALSE(c.IsDirty());

    c.AddTag(t.loose);
    c.RemoveTag(t.loose);  // added and removed without a query in between
    EXPECT_FALSE(c.HasTag(t.loose));
    // Removing boss must also drop the ancestors that were reachable through it alone.
    c.RemoveTag(t.boss);
    EXPECT_FALSE(c.HasTag(t.entity));
}

}  // namespace

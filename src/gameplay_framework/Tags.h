#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "gameplay_framework/DataAssets.h"

// A hierarchical label: a thing tagged with a tag also counts as tagged with its ancestors.
class TagSO : public DataAsset {
public:
    std::string token;
    const TagSO* parent = nullptr;
    // The more specific tags, for authoring; no operation reads them.
    std::vector<const TagSO*> children;

    void Read(const DataReader& reader) override;
};

// The tags assigned to one thing, queried against the assigned tags and all their ancestors.
// The closure is cached and rebuilt by the first query after a change.
class TagContainer {
public:
    const std::vector<const TagSO*>& Tags() const { return tags; }
    bool IsDirty() const { return dirty; }

    // The closure holds the tag (so an assigned child answers for every ancestor).
    bool HasTag(const TagSO& tag) const;
    // At least one of the other's directly assigned tags is in this closure.
    bool IsAnyWith(const TagContainer& other) const;
    // Every one of the other's directly assigned tags is in this closure; false at once when
    // this container has fewer directly assigned tags than the other.
    bool IsAllWith(const TagContainer& other) const;
    void AddTag(const TagSO& tag);
    void RemoveTag(const TagSO& tag);

    // Reads {"tags": [paths]} at `field` (nothing when absent).
    void Read(const DataReader& reader, std::string_view field);

private:
    // Rebuilds the closure if a change made it stale. Stops at a tag already in the set, which
    // also ends the walk when authored parents loop.
    void EnsureTags() const;

    mutable bool dirty = true;
    mutable std::unordered_set<const TagSO*> parentTags;
    std::vector<const TagSO*> tags;
};

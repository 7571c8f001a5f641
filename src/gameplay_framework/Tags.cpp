/*
 * Loads hierarchical tags and answers queries on them. Adding or removing a tag only marks the
 * container dirty; the next query walks the parent links and rebuilds the cached set.
 */
#include "gameplay_framework/Tags.h"

#include <algorithm>

void TagSO::Read(const DataReader& reader) {
    token = reader.String("token");
    parent = reader.Asset<TagSO>("parent");
    children = reader.Assets<TagSO>("children");
}

void TagContainer::EnsureTags() const {
    if (!dirty) return;
    dirty = false;
    parentTags.clear();
    for (const TagSO* tag : tags) {
        // Stopping early loses nothing, since the ancestors of a tag already present were added
        // with it. For two children of one parent, the second walk adds just the second child.
        for (const TagSO* t = tag; t && !parentTags.contains(t); t = t->parent)
            parentTags.insert(t);
    }
}

bool TagContainer::HasTag(const TagSO& tag) const {
    EnsureTags();
    return parentTags.contains(&tag);
}

bool TagContainer::IsAnyWith(const TagContainer& other) const {
    other.EnsureTags();
    EnsureTags();
    // An empty other container gives false here but true in IsAllWith.
    return std::any_of(other.tags.begin(), other.tags.end(),
                       [this](const TagSO* t) { return parentTags.contains(t); });
}

bool TagContainer::IsAllWith(const TagContainer& other) const {
    other.EnsureTags();
    EnsureTags();
    // Counts assigned tags, not ancestors: one child tag against its parent and grandparent gives
    // 1 < 2, hence false.
    if (tags.size() < other.tags.size()) return false;
    return std::all_of(other.tags.begin(), other.tags.end(),
                       [this](const TagSO* t) { return parentTags.contains(t); });
}

void TagContainer::AddTag(const TagSO& tag) {
    // Refusing duplicates lets a single RemoveTag unassign the tag completely.
    if (std::find(tags.begin(), tags.end(), &tag) != tags.end()) return;
    tags.push_back(&tag);
    dirty = true;
}

void TagContainer::RemoveTag(const TagSO& tag) {
    auto it = std::find(tags.begin(), tags.end(), &tag);
    if (it == tags.end()) return;
    tags.erase(it);
    dirty = true;
}

void TagContainer::Read(const DataReader& reader, std::string_view field) {
    reader.Child(field, [this](const DataReader& container) {
        for (const TagSO* tag : container.Assets<TagSO>("tags"))
            AddTag(*tag);
    });
}

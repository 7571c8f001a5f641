#pragma once

#include <set>

// A set of lock holders: locked while at least one holder is in it. A holder is any object,
// identified by its address; the same holder counts once.
class LockValue {
public:
    bool IsLock() const { return !lockKeys.empty(); }
    bool IsUnlock() const { return lockKeys.empty(); }
    bool IsActive() const { return IsLock(); }
    void AddLock(const void* key) { lockKeys.insert(key); }
    void RemoveLock(const void* key) { lockKeys.erase(key); }
    void RemoveAllLock() { lockKeys.clear(); }

private:
    std::set<const void*> lockKeys;
};

#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One running copy per data folder: an advisory lock (flock) on the lock file in the folder,
// held for the whole run. The kernel releases it when the process ends in any way, SIGKILL and
// power cuts included, so a killed game never blocks the next start. A second copy on the same
// folder finds the lock held and must stop before it touches anything there.
class InstanceLock {
public:
    static constexpr const char* FileName = "cave-merge.lock";

    enum class Result {
        Taken,          // this process holds the folder
        HeldElsewhere,  // another process holds it: stop, touching nothing
        NotLockable,    // the folder takes no new file or its file system no locks: nothing can
                        // be lost by a second copy there either; the game goes on (`why` says it)
        Unusable,       // the folder cannot hold its files (`why` says why): the start ends
    };
    static Result Acquire(const std::filesystem::path& folder, std::string& why);
    // Removes the temporary files ("*.tmp") that writes cut off by a kill or a power cut left in
    // the folder; only the holder of the lock may, as no other copy can be writing there. The
    // number removed.
    static int RemoveLeftoverTemporaries(const std::filesystem::path& folder);
    // Gives the folder up (the end of a run); nothing when it is not held.
    static void Release();
};

}  // namespace engine

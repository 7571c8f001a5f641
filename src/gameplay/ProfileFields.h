#pragma once

#include <span>
#include <string>
#include <vector>

class GameMainManager;
struct PlayerProfile;

// The save state described once: every key of the save document, in the document's order, with
// where the profile keeps it, where the running game keeps it and the range it is read in. The
// profile's Write, Read and ClampCounters and the manager's new game, load and save all walk
// this table, so the key order and the clamping cannot drift apart.
//
// A new saved counter is a member of PlayerProfile and one row here (with the manager's member
// that holds it in play).
struct ProfileField {
    enum class Kind {
        Number,        // one 32-bit integer
        Cells,         // an array of integers, one per grid cell
        Enhancements,  // the array of enhancement save keys and levels
    };
    const char* key;
    Kind kind;
    int PlayerProfile::*number = nullptr;              // Number: the profile's member
    std::vector<int> PlayerProfile::*cells = nullptr;  // Cells: the profile's member
    // Number: the manager's member that holds it in play, copied both ways as it is; null when
    // the manager derives it (the purchase tiers, from their table entries).
    int GameMainManager::*state = nullptr;
    // Number and Enhancements (their levels): ClampCounters brings a value into low..high; the
    // whole int range leaves it as read.
    int low = 0;
    int high = 0;
};

std::span<const ProfileField> ProfileFields();

// The keys (in the document's order, comma-separated) in which two profiles differ; empty when
// they are equal. Walks the table, so a new saved counter is compared without another list.
std::string ProfileDifferences(const PlayerProfile& a, const PlayerProfile& b);

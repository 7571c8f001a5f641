#include "gameplay/ProfileFields.h"

#include <limits>

#include "gameplay/GameMainManager.h"
#include "gameplay/PlayerProfile.h"

std::span<const ProfileField> ProfileFields() {
    using Kind = ProfileField::Kind;
    using P = PlayerProfile;
    using M = GameMainManager;
    constexpr int Max = PlayerProfile::MaxCounter;
    // The purchase tiers are indexes into their tables, which bring them into range on load.
    constexpr int AnyLow = std::numeric_limits<int>::min();
    constexpr int AnyHigh = std::numeric_limits<int>::max();
    static const ProfileField table[] = {
        {"stone", Kind::Number, &P::stone, nullptr, &M::stone, 0, Max},
        {"money", Kind::Number, &P::money, nullptr, &M::money, 0, Max},
        {"weapons", Kind::Cells, nullptr, &P::weapons},
        {"tools", Kind::Cells, nullptr, &P::tools},
        {"weaponExp", Kind::Number, &P::weaponExp, nullptr, &M::weaponBuyExp, 0, Max},
        {"toolExp", Kind::Number, &P::toolExp, nullptr, &M::toolBuyExp, 0, Max},
        {"weaponInfoLevel", Kind::Number, &P::weaponInfoLevel, nullptr, nullptr, AnyLow, AnyHigh},
        {"toolInfoLevel", Kind::Number, &P::toolInfoLevel, nullptr, nullptr, AnyLow, AnyHigh},
        {"caveIndex", Kind::Number, &P::caveIndex, nullptr, &M::curCaveLevel, 0, Max},
        {"seconds", Kind::Number, &P::seconds, nullptr, &M::seconds, 0, Max},
        {"targetIndex", Kind::Number, &P::targetIndex, nullptr, &M::tarIndex, 0, Max},
        {"targetPay", Kind::Number, &P::targetPay, nullptr, &M::tarHasSend, 0, Max},
        {"enhanceSavePairs", Kind::Enhancements, nullptr, nullptr, nullptr, 0, Max},
    };
    return table;
}

namespace {

bool SameValue(const ProfileField& field, const PlayerProfile& a, const PlayerProfile& b) {
    switch (field.kind) {
        case ProfileField::Kind::Number:
            return a.*field.number == b.*field.number;
        case ProfileField::Kind::Cells:
            return a.*field.cells == b.*field.cells;
        case ProfileField::Kind::Enhancements:
            if (a.enhanceSavePairs.size() != b.enhanceSavePairs.size()) return false;
            for (std::size_t i = 0; i < a.enhanceSavePairs.size(); ++i)
                if (a.enhanceSavePairs[i].saveKey != b.enhanceSavePairs[i].saveKey ||
                    a.enhanceSavePairs[i].level != b.enhanceSavePairs[i].level)
                    return false;
            return true;
    }
    return false;
}

}  // namespace

std::string ProfileDifferences(const PlayerProfile& a, const PlayerProfile& b) {
    std::string keys;
    for (const ProfileField& field : ProfileFields())
        if (!SameValue(field, a, b)) keys += (keys.empty() ? "" : ", ") + std::string(field.key);
    return keys;
}

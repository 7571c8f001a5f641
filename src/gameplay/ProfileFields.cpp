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

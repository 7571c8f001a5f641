/*
 * Ties each target's name to its entry point in one constant table.
 */
#include "fuzz/FuzzTargets.h"

namespace fuzz {

std::span<const Target> Targets() {
    // Static, so the returned span stays valid.
    static constexpr Target targets[] = {
        {"profile", Profile},      {"settings", Settings}, {"data_assets", DataAssets}, {"scene", Scene},
        {"ui_package", UiPackage}, {"table", Table},       {"script", Script},          {"options", Options},
    };
    return targets;
}

}  // namespace fuzz

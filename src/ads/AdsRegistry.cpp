/*
 * Makes AdManager known to the engine's component registry under its name.
 */
#include "ads/AdsRegistry.h"

#include "ads/AdManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterAdsComponents() {
    engine::ComponentRegistry::Register<AdManager>("AdManager");
}

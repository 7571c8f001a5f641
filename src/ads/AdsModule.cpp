#include "ads/AdsModule.h"

#include "ads/AdManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace game::ads {

void RegisterComponents() {
    engine::ComponentRegistry::Register<AdManager>("AdManager");
}

}  // namespace game::ads

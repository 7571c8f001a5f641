#include "ads/AdsRegistry.h"

void RegisterAdsComponents() {}

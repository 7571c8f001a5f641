#include "platform/ads/AdService.h"

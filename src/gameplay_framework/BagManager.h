#pragma once

#include "framework/GameSystemComponent.h"

// The item bag. Seam: the gameplay-framework work fills in items, stacks and the change notice.
class BagManager : public GameSystemComponent {};

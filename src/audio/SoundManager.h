#pragma once

#include <string>

#include "framework/GameSystemComponent.h"

// Sound effects and background music. Seam: the sound-manager work fills this in; until then
// it keeps no music requests.
class SoundManager : public GameSystemComponent {
public:
    // Forgets every background-music request; the music that plays goes on.
    void ClearBGMContext() {}
    // Requests one play of the clip at this path. Seam: the sound-manager work plays it.
    void PlaySound(const std::string& /*clip*/) {}
};

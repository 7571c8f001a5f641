/*
 * Loads the authored clip when the fields are read and requests it as music in Start.
 */
#include "audio/SceneDefaultBGM.h"

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "platform/engine/Template.h"

void SceneDefaultBGM::Read(const engine::FieldReader& fields) {
    if (fields.Has("clip")) clip = audio::AudioClip::Load(fields.String("clip"));
}

void SceneDefaultBGM::Start() {
    // PlayBGM registers a request even for a null clip, so a missing one must stop here.
    if (!clip) return;
    GameLocator* locator = GameLocator::Instance();
    if (locator && locator->SoundManager) locator->SoundManager->PlayBGM(clip, 0, true);
}

#pragma once

// Registers the audio folder's component types.
void RegisterAudioComponents();

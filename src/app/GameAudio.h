#pragma once

#include "core/SoundOutput.h"

// The sound manager's two channels and its clip loader, played through the engine's audio
// backend (SDL_mixer, or the null backend headless). Install once at start; the scene that
// makes the SoundManager points its musicSource and sfxSource at these channels.
void InstallGameAudio();
SoundChannel& MusicChannel();
SoundChannel& EffectsChannel();

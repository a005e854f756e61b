#pragma once

#include "core/AudioClips.h"

namespace Velmora {

// Effects the match plays; the sound manager installs itself here.
class SoundPort {
 public:
  virtual ~SoundPort() = default;
  virtual void PlayOneShot(AudioClips /*clip*/, float /*volume*/) {}
};

}  // namespace Velmora

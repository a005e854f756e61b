#pragma once

#include <vector>

#include "core/EnumNames.h"
#include "core/GameSkins.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

VELMORA_ENUM(Platform, UNKOWN, IOS, ANDROID, MAC, UWP, WEBGL);
VELMORA_ENUM(Service, FACEBOOK, PLAYFAB, PHOTON);

struct PlatformData {
  Platform platform = Platform::UNKOWN;
  bool isVisible = false;
};

struct ServiceData {
  Service service = Service::FACEBOOK;
  bool visible = false;
};

// Shows or hides its object once, when created, by the platform the build runs on. This build
// counts as the mobile platform whose entries the scenes carry.
class PlatformSpecificVisibility : public platform::Component {
 public:
  static constexpr Platform currentPlatform = Platform::ANDROID;
  std::vector<PlatformData> platforms;

 protected:
  void Awake() override;
};

// Shows or hides its object once, when created, by whether its service is in this build.
class ServiceSpecificVisibility : public platform::Component {
 public:
  ServiceData service;
  static bool IsServiceEnabled(Service service) { return service != Service::FACEBOOK; }

 protected:
  void Awake() override;
};

// Switches a graphic of its object once, when created, by the current skin. Graphic is the
// image type of the UI toolkit; the template keeps the core library free of it.
template <class Graphic>
class SkinSpecificVisibility : public platform::Component {
 public:
  std::vector<bool> _skinsData;
  Graphic* _image = nullptr;

 protected:
  void Awake() override {
    if (!_image) _image = GetComponent<Graphic>();
    auto skins = GameSkinData::gameSkin();
    if (!_image || !skins) return;
    // An index the list lacks is a build error, as with any other skin lookup.
    bool shown = _skinsData.at(static_cast<std::size_t>(skins->currentSkinIndex()));
    _image->SetEnabled(shown);
  }
};

/*
 * Supplies the pictures shared by the social rows: a guest avatar chosen by index, a text glyph
 * for an achievement's icon name, and a round image laid over a coloured disc.
 */
#include "account/SocialArt.h"

#include <map>

#include "account/GuestAvatars.h"
#include "platform/Runtime.h"
#include "ui/UiLook.h"

namespace account {

const platform::Sprite* GuestAvatarPicture(int index) {
  const int count = GuestAvatars::Count();
  if (count <= 0) return nullptr;
  // The upper bound is exclusive: five avatars give 0 to 3. The max keeps the range non-empty for
  // a single avatar, which gives 0.
  if (index < 0) index = platform::Runtime::Current().random.Range(0, std::max(count - 1, 1));
  // With five avatars, index 7 wraps to 2.
  return GuestAvatars::Sprite(index % count);
}

std::string AchievementGlyph(const std::string& icon) {
  static const std::map<std::string, std::string> glyphs = {
      {"cards", "\xE2\x99\xA0"},    // spade
      {"trophy", "\xE2\x99\x9B"},   // crown
      {"star", "\xE2\x98\x85"},     // star
      {"level", "\xE2\x96\xB2"},    // rising triangle
      {"friends", "\xE2\x98\xBA"},  // smile
      {"heart", "\xE2\x99\xA5"},    // heart
  };
  auto it = glyphs.find(icon);
  // An unknown icon name gets the star.
  return it == glyphs.end() ? "\xE2\x98\x85" : it->second;
}

platform::Image* RoundPicture(platform::RectTransform* parent, float diameter, platform::Vector2 at,
                              platform::Color ring) {
  using namespace UiLook;
  platform::RectTransform* holder = Node("Picture", parent, {diameter, diameter}, at);
  platform::Image* outer = Plate(holder, ring, 0);
  outer->shape = platform::Image::Shape::Ellipse;
  outer->raycastTarget = false;
  // The face covers 86% of the disc, and the rest shows as the ring: a diameter of 68 gives a face
  // of about 58.5 and a ring of nearly 5.
  const float inner = diameter * 0.86f;
  platform::Image* picture = Plate(Node("Face", holder, {inner, inner}), kPaper, 0);
  picture->shape = platform::Image::Shape::Ellipse;
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  return picture;
}

}  // namespace account

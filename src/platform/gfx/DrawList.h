#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

using TextureId = std::uint32_t;  // 0: no texture (plain colour)

// One vertex in screen pixels (origin top left, y down); laid out like SDL's vertex so the
// renderer hands the arrays over as they are.
struct DrawVertex {
  float x, y;
  std::uint8_t r, g, b, a;
  float u, v;
};

// Screen-space clip rectangle in whole pixels.
struct ClipRect {
  int x, y, w, h;
  bool operator==(const ClipRect&) const = default;
};

// Triangles sharing one texture and one clip rectangle.
struct DrawBatch {
  TextureId texture = 0;
  std::optional<ClipRect> clip;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// What a frame draws, built from scratch each frame and handed to a renderer. Consecutive
// shapes with the same texture and clip join one batch, so a table of cards costs a handful of
// draw calls. Coordinates come in through an affine transform from the shape's local space.
class DrawList {
 public:
  void Clear();
  void PushClip(ClipRect clip);
  void PopClip();

  // Quad of local rect `r` (y up in local space) mapped by `m`; uv in texture coordinates 0..1.
  void Quad(const Affine& m, Rect r, Color color, TextureId texture = 0, Rect uv = {0, 0, 1, 1});
  // Vertical gradient: `top` colour at the top edge, `bottom` at the bottom.
  void Gradient(const Affine& m, Rect r, Color top, Color bottom);
  // Rounded rectangle tessellated as a fan; radius is clamped to half the shorter side.
  void RoundedRect(const Affine& m, Rect r, float radius, Color color);
  // A soft shadow: the rounded rect grown by `spread` with alpha fading to zero at its edge.
  void Shadow(const Affine& m, Rect r, float radius, float spread, Color color);
  void Ellipse(const Affine& m, Rect r, Color color);
  // A convex polygon in local space, as a fan from its first point (wedges, pointers).
  void ConvexPolygon(const Affine& m, std::span<const Vector2> points, Color color);
  // Nine-slice: corners keep their size (border in local units, uvBorder in texture 0..1).
  void NineSlice(const Affine& m, Rect r, Color color, TextureId texture, Rect uv, float left,
                 float bottom, float right, float top, float uvLeft, float uvBottom, float uvRight,
                 float uvTop);

  const std::vector<DrawVertex>& vertices() const { return _vertices; }
  const std::vector<int>& indices() const { return _indices; }
  const std::vector<DrawBatch>& batches() const { return _batches; }
  std::size_t triangleCount() const { return _indices.size() / 3; }

 private:
  DrawBatch& BatchFor(TextureId texture);
  int AddVertex(const Affine& m, Vector2 local, Color c, Vector2 uv = {0, 0});
  void RoundedOutline(const Affine& m, Rect r, float radius, Color inner, Color outer,
                      float spread);

  std::vector<DrawVertex> _vertices;
  std::vector<int> _indices;
  std::vector<DrawBatch> _batches;
  std::vector<ClipRect> _clips;
};

}  // namespace platform

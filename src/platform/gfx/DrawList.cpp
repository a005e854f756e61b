#include "platform/gfx/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255));
}
int CornerSegments(float radiusPixels) {
  return std::clamp(static_cast<int>(radiusPixels / 2), 3, 12);
}
bool Coincide(Vector2 a, Vector2 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}
// Local x runs along the screen's y and local y along its x.
bool QuarterTurned(const Affine& m) {
  return std::abs(m.a) <= 1e-3f * std::abs(m.b) && std::abs(m.d) <= 1e-3f * std::abs(m.c);
}
float ScaleOf(const Affine& m) {
  return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}
}  // namespace

void DrawList::Clear() {
  _vertices.clear();
  _indices.clear();
  _batches.clear();
  _clips.clear();
}

void DrawList::PushClip(ClipRect clip) {
  if (!_clips.empty()) {
    // Nested clips intersect.
    const ClipRect& o = _clips.back();
    int x0 = std::max(o.x, clip.x), y0 = std::max(o.y, clip.y);
    int x1 = std::min(o.x + o.w, clip.x + clip.w), y1 = std::min(o.y + o.h, clip.y + clip.h);
    clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  _clips.push_back(clip);
}

void DrawList::PopClip() {
  if (!_clips.empty()) _clips.pop_back();
}

DrawBatch& DrawList::BatchFor(TextureId texture) {
  std::optional<ClipRect> clip;
  if (!_clips.empty()) clip = _clips.back();
  if (_batches.empty() || _batches.back().texture != texture || _batches.back().clip != clip) {
    _batches.push_back({texture, clip, static_cast<std::uint32_t>(_indices.size()), 0});
  }
  return _batches.back();
}

int DrawList::AddVertex(const Affine& m, Vector2 local, Color c, Vector2 uv) {
  Vector2 p = m.Apply(local);
  _vertices.push_back(
      {p.x, p.y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a), uv.x, uv.y});
  return static_cast<int>(_vertices.size() - 1);
}

void DrawList::Quad(const Affine& m, Rect r, Color color, TextureId texture, Rect uv) {
  if (color.a <= 0) return;
  DrawBatch& batch = BatchFor(texture);
  // Local y grows up, texture v grows down: the top edge takes uv.y.
  int bl = AddVertex(m, {r.x, r.y}, color, {uv.x, uv.y + uv.height});
  int br = AddVertex(m, {r.x + r.width, r.y}, color, {uv.x + uv.width, uv.y + uv.height});
  int tr = AddVertex(m, {r.x + r.width, r.y + r.height}, color, {uv.x + uv.width, uv.y});
  int tl = AddVertex(m, {r.x, r.y + r.height}, color, {uv.x, uv.y});
  if (texture != 0 && QuarterTurned(m)) {
    // The software renderer takes two triangles that make an upright rectangle for a copy that
    // can mirror but not turn, so a picture a quarter round goes through its centre instead.
    const int centre = AddVertex(m, r.center(), color, {uv.x + uv.width / 2, uv.y + uv.height / 2});
    _indices.insert(_indices.end(),
                    {centre, bl, br, centre, br, tr, centre, tr, tl, centre, tl, bl});
    batch.indexCount += 12;
    return;
  }
  _indices.insert(_indices.end(), {bl, br, tr, bl, tr, tl});
  batch.indexCount += 6;
}

void DrawList::Gradient(const Affine& m, Rect r, Color top, Color bottom) {
  if (top.a <= 0 && bottom.a <= 0) return;
  DrawBatch& batch = BatchFor(0);
  int bl = AddVertex(m, {r.x, r.y}, bottom);
  int br = AddVertex(m, {r.x + r.width, r.y}, bottom);
  int tr = AddVertex(m, {r.x + r.width, r.y + r.height}, top);
  int tl = AddVertex(m, {r.x, r.y + r.height}, top);
  _indices.insert(_indices.end(), {bl, br, tr, bl, tr, tl});
  batch.indexCount += 6;
}

void DrawList::RoundedRect(const Affine& m, Rect r, float radius, Color color) {
  if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  if (radius <= 0) return Quad(m, r, color);
  RoundedOutline(m, r, radius, color, color, 0);
}

void DrawList::Shadow(const Affine& m, Rect r, float radius, float spread, Color color) {
  if (color.a <= 0) return;
  RoundedOutline(m, r, std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2), color,
                 color.WithAlpha(0), spread);
}

// A centre vertex and a ring around the rounded rect; with spread > 0 a second ring (outer
// colour) surrounds it, which gives the soft edge of a shadow.
void DrawList::RoundedOutline(const Affine& m, Rect r, float radius, Color inner, Color outer,
                              float spread) {
  DrawBatch& batch = BatchFor(0);
  const int segments = CornerSegments(radius * ScaleOf(m));
  const Vector2 centres[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                              {r.x + radius, r.y + r.height - radius},
                              {r.x + radius, r.y + radius},
                              {r.x + r.width - radius, r.y + radius}};
  std::vector<Vector2> dirs;
  std::vector<Vector2> ring;
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= segments; ++s) {
      float angle = (corner * 90.0f + 90.0f * s / segments) * 3.14159265f / 180.0f;
      Vector2 d{std::cos(angle), std::sin(angle)};
      Vector2 p = centres[corner] + d * radius;
      // Where the sides have no straight part (a circle, a pill), a corner ends where the next
      // begins. A repeated point makes a zero-width sliver that a rasteriser may still fill,
      // twice over for see-through colours: a line along the seam.
      if (!ring.empty() && Coincide(ring.back(), p)) continue;
      dirs.push_back(d);
      ring.push_back(p);
    }
  }
  if (ring.size() > 1 && Coincide(ring.back(), ring.front())) {
    ring.pop_back();
    dirs.pop_back();
  }
  const int n = static_cast<int>(ring.size());
  const int centre = AddVertex(m, r.center(), inner);
  const int first = static_cast<int>(_vertices.size());
  for (auto& p : ring) AddVertex(m, p, inner);
  for (int i = 0; i < n; ++i) {
    _indices.insert(_indices.end(), {centre, first + i, first + (i + 1) % n});
  }
  batch.indexCount += static_cast<std::uint32_t>(3 * n);
  if (spread <= 0) return;
  const int outerFirst = static_cast<int>(_vertices.size());
  for (int i = 0; i < n; ++i) AddVertex(m, ring[i] + dirs[i] * spread, outer);
  for (int i = 0; i < n; ++i) {
    int a = first + i, b = first + (i + 1) % n, c = outerFirst + i, d = outerFirst + (i + 1) % n;
    _indices.insert(_indices.end(), {a, c, d, a, d, b});
  }
  batch.indexCount += static_cast<std::uint32_t>(6 * n);
}

void DrawList::Ellipse(const Affine& m, Rect r, Color color) {
  if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
  DrawBatch& batch = BatchFor(0);
  const int n = std::clamp(static_cast<int>(std::max(r.width, r.height) * ScaleOf(m) / 3), 16, 64);
  const Vector2 c = r.center();
  const int centre = AddVertex(m, c, color);
  for (int i = 0; i < n; ++i) {
    float a = 2 * 3.14159265f * i / n;
    AddVertex(m, {c.x + std::cos(a) * r.width / 2, c.y + std::sin(a) * r.height / 2}, color);
  }
  for (int i = 0; i < n; ++i) {
    _indices.insert(_indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % n});
  }
  batch.indexCount += static_cast<std::uint32_t>(3 * n);
}

void DrawList::ConvexPolygon(const Affine& m, std::span<const Vector2> points, Color color) {
  if (color.a <= 0 || points.size() < 3) return;
  DrawBatch& batch = BatchFor(0);
  const int first = AddVertex(m, points[0], color);
  for (std::size_t i = 1; i < points.size(); ++i) AddVertex(m, points[i], color);
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    _indices.insert(_indices.end(), {first, first + i, first + i + 1});
  }
  batch.indexCount += static_cast<std::uint32_t>(3 * (points.size() - 2));
}

void DrawList::NineSlice(const Affine& m, Rect r, Color color, TextureId texture, Rect uv,
                         float left, float bottom, float right, float top, float uvLeft,
                         float uvBottom, float uvRight, float uvTop) {
  // Borders shrink together when the rect is smaller than both of them.
  float sx = left + right > r.width && left + right > 0 ? r.width / (left + right) : 1;
  float sy = bottom + top > r.height && bottom + top > 0 ? r.height / (bottom + top) : 1;
  left *= sx, right *= sx, bottom *= sy, top *= sy;
  const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
  const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
  const float us[4] = {uv.x, uv.x + uvLeft, uv.x + uv.width - uvRight, uv.x + uv.width};
  // v runs downwards: the local bottom row maps to the bottom of the uv rect.
  const float vs[4] = {uv.y + uv.height, uv.y + uv.height - uvBottom, uv.y + uvTop, uv.y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      if (cell.width <= 0 || cell.height <= 0) continue;
      Rect cellUv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      Quad(m, cell, color, texture, cellUv);
    }
  }
}

}  // namespace platform

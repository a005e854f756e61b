/*
 * Connects ListCore, which works with plain slots and sizes, to real scroll view objects. New data
 * leads to ReloadData and scrolling leads to OnScrolled, while the overrides here report the
 * viewport and create, bind, place and destroy cells. A slot and its cell object are matched by
 * slot.id through _objects. Awake must succeed before data is shown; until then CellData just
 * stores it.
 */
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/BaseCell.h"
#include "ui/ReuseScrollerCore.h"

namespace ReuseScroller {

// A scroll view that shows a long list of T with a handful of cell objects, recycling them as
// it scrolls. Derived views set the data with CellData and give the cell template.
template <class T>
class BaseController : public platform::Component, public ListCore {
 public:
  // Builds one cell under `parent`; the object must carry a BaseCell<T>.
  std::function<platform::SceneObject*(platform::SceneObject* parent)> cellObject;
  platform::RectTransform* rectTransform = nullptr;
  platform::ScrollRect* scrollRect = nullptr;

  const std::vector<T>& CellData() const { return cellData; }
  // Data set before the list wakes (its window opening) shows when it wakes.
  void CellData(std::vector<T> data) {
    cellData = std::move(data);
    if (_awake) ReloadData(true);
  }
  std::size_t liveCellObjects() const { return _objects.size(); }
  BaseCell<T>* CellObject(int id) const {
    // Null both for an unknown id and for a cell whose object has been destroyed, so callers need
    // one test.
    auto it = _objects.find(id);
    return it == _objects.end() ? nullptr : it->second.get();
  }

 protected:
  std::vector<T> cellData;

  void Awake() override {
    if (!rectTransform) rectTransform = GetComponent<platform::RectTransform>();
    if (!scrollRect) scrollRect = GetComponent<platform::ScrollRect>();
    // Leaving here keeps _awake false, so later CellData calls store their data without touching
    // the missing content.
    if (!scrollRect || !scrollRect->content) {
      platform::Log::Error("Recycled list " + name() + " has no scroll view content");
      return;
    }
    auto* content = scrollRect->content;
    const auto [min, max] = ContentAnchors();
    content->SetAnchorMin(min);
    content->SetAnchorMax(max);
    content->SetAnchoredPosition({0, 0});
    // With anchors stretched across the list, a zero delta makes the content as wide as its parent
    // in a vertical list, or as high in a horizontal one. The length is set later by
    // SetContentLength.
    content->SetSizeDelta({0, 0});
    _scrolled = scrollRect->onValueChanged.Subscribe([this](platform::Vector2 p) {
      // Ignores position changes that ScrollToStart makes itself, so OnScrolled does not run in
      // the middle of a reset.
      if (!_resetting) OnScrolled({p.x, p.y});
    });
    _awake = true;
    if (!cellData.empty()) ReloadData(true);
  }

  int ItemCount() const override { return static_cast<int>(cellData.size()); }

  Viewport CurrentViewport() const override {
    Viewport v;
    if (auto* c = content()) {
      v.contentPosition = {c->anchoredPosition().x, c->anchoredPosition().y};
      v.contentSize = {c->rect().width, c->rect().height};
    }
    if (rectTransform) v.viewSize = {rectTransform->rect().width, rectTransform->rect().height};
    return v;
  }

  void SetContentLength(float length) override {
    auto* c = content();
    if (!c) return;
    const auto d = c->sizeDelta();
    // Along the scroll axis both anchors coincide, so the size delta is the length itself. The
    // other component is kept to preserve the stretch.
    c->SetSizeDelta(scrollDirection == Direction::Vertical ? platform::Vector2{d.x, length}
                                                           : platform::Vector2{length, d.y});
  }

  Point ScrollToStart() override {
    if (!scrollRect || !content()) return {};
    _resetting = true;
    // The anchor corner is also the normalized start: (0, 1) is the top of a vertical list, (0, 0)
    // the bottom of a reversed one, and (1, 0) the right end of a reversed horizontal one.
    scrollRect->SetNormalizedPosition(content()->anchorMin());
    _resetting = false;
    const auto p = scrollRect->normalizedPosition();
    return {p.x, p.y};
  }

  Slot NewCell() override {
    Slot slot;
    auto* c = content();
    platform::SceneObject* o = (cellObject && c) ? cellObject(c->sceneObject()) : nullptr;
    auto* cell = o ? o->GetComponent<BaseCell<T>>() : nullptr;
    // A template without a BaseCell<T> yields a default slot, and the object just built is
    // destroyed so that it does not linger under the content.
    if (!cell) {
      platform::Log::Error("Recycled list " + name() + ": the cell template has no cell");
      if (o) platform::Destroy(o);
      return slot;
    }
    // Filled here in case the cell's Awake has not run yet; the geometry calls below dereference
    // it.
    if (!cell->rectTransform) cell->rectTransform = o->GetComponent<platform::RectTransform>();
    const auto [min, max] = ContentAnchors();
    cell->SetAnchors(min, max);
    // Ids start at 1 and are not reused, even after DestroyCells, so an old slot cannot pick up a
    // newer cell.
    slot.id = _nextId++;
    // The template's own extent along the scroll axis becomes the slot's initial size.
    slot.size = scrollDirection == Direction::Vertical ? cell->Height() : cell->Width();
    _objects.emplace(slot.id, cell);
    return slot;
  }

  void DestroyCells() override {
    for (auto& [id, cell] : _objects) {
      // The handle may be empty if the object was destroyed elsewhere, for instance along with its
      // parent.
      if (cell) platform::Destroy(cell->sceneObject());
    }
    _objects.clear();
  }

  void BindCell(const Slot& slot, bool inRange) override {
    BaseCell<T>* cell = CellObject(slot.id);
    if (!cell) return;
    // Stored even when out of range, but cellData is read only when inRange is true, so the caller
    // must set that flag just for valid indexes.
    cell->dataIndex = slot.dataIndex;
    if (inRange) {
      if (scrollDirection == Direction::Vertical)
        cell->Height(slot.size);
      else
        cell->Width(slot.size);
      cell->UpdateContent(cellData[static_cast<std::size_t>(slot.dataIndex)]);
    }
    // A cell out of range is hidden, not destroyed, and can be bound again later.
    cell->sceneObject()->SetActive(inRange);
  }

  void PlaceCell(const Slot& slot) override {
    BaseCell<T>* cell = CellObject(slot.id);
    if (!cell) return;
    const auto& p = contentPadding;
    if (scrollDirection == Direction::Vertical) {
      // head is a distance from the list's start, while y grows upwards. In a normal vertical list
      // head 120 puts the top edge at -120 below the top anchor; reversed, the bottom edge sits at
      // 120 above the bottom anchor.
      scrollReverse ? cell->Bottom(slot.head) : cell->Top(-slot.head);
      // Must follow the edge setter, which zeroes the horizontal position; the padding then fixes
      // both sides.
      cell->SetOffsetHorizontal(p.left, p.right);
    } else {
      scrollReverse ? cell->Right(-slot.head) : cell->Left(slot.head);
      cell->SetOffsetVertical(p.top, p.bottom);
    }
  }

 private:
  platform::RectTransform* content() const { return scrollRect ? scrollRect->content : nullptr; }

  std::pair<platform::Vector2, platform::Vector2> ContentAnchors() const {
    // Both anchors meet at the list's starting edge on the scroll axis and span 0 to 1 on the
    // other. Content and cells share them, so slot positions are measured from the same edge.
    if (scrollDirection == Direction::Vertical) {
      return scrollReverse ? std::pair{platform::Vector2{0, 0}, platform::Vector2{1, 0}}
                           : std::pair{platform::Vector2{0, 1}, platform::Vector2{1, 1}};
    }
    return scrollReverse ? std::pair{platform::Vector2{1, 0}, platform::Vector2{1, 1}}
                         : std::pair{platform::Vector2{0, 0}, platform::Vector2{0, 1}};
  }

  // Handles rather than raw pointers, since the scene can destroy a cell without telling the list.
  std::map<int, platform::Handle<BaseCell<T>>> _objects;
  int _nextId = 1;
  bool _resetting = false;
  bool _awake = false;
  platform::Subscription _scrolled;
};

}  // namespace ReuseScroller

#pragma once

#include <list>

namespace ReuseScroller {

enum class Direction { Vertical = 0, Horizontal = 1 };

struct Padding {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where the content sits and how large the view is; positions are the content's anchored
// position, sizes are width and height.
struct Viewport {
  Point contentPosition;
  Point contentSize;
  Point viewSize;
};

// One live cell as the list lays it out: the item it shows and its extent along the scroll
// axis, measured from the content's start edge toward its end.
struct Slot {
  int id = 0;          // the cell object behind it
  int dataIndex = -1;  // -1 until bound
  float head = 0;
  float size = 0;
  float tail() const { return head + size; }
};

// The arithmetic of a list that keeps only the cells covering the visible window and recycles
// them as it scrolls. The four directions are one case seen along the scroll axis. A derived
// class owns the cell objects and the scroll view; this class decides which cell shows which
// item and where.
class ListCore {
 public:
  virtual ~ListCore() = default;

  Direction scrollDirection = Direction::Vertical;
  bool scrollReverse = false;
  float defaultCellSize = 200;
  float spacing = 20;
  Padding contentPadding;
  float activePadding = 0;

  // Recomputes the content size and rebuilds (isReset) or rebinds the cells.
  void ReloadData(bool isReset);
  // The scroll view moved to a normalized position.
  void OnScrolled(Point position);

  virtual float GetCellSize(int index) {
    (void)index;
    return defaultCellSize;
  }

  const std::list<Slot>& cells() const { return _cells; }
  Point scrollPosition() const { return _scrollPosition; }
  // Total length of the items with their spacing.
  float ItemsLength() const;

 protected:
  virtual int ItemCount() const = 0;
  virtual Viewport CurrentViewport() const = 0;
  // Sets the content's length along the scroll axis.
  virtual void SetContentLength(float length) = 0;
  // Puts the scroll view at the start of the list; returns its normalized position.
  virtual Point ScrollToStart() = 0;
  // A new cell object and its length before any item is bound.
  virtual Slot NewCell() = 0;
  virtual void DestroyCells() = 0;
  // Shows the item (inRange) or hides the cell; the slot's size is set, its place comes next.
  virtual void BindCell(const Slot& slot, bool inRange) = 0;
  virtual void PlaceCell(const Slot& slot) = 0;

  float StartPadding() const;
  float EndPadding() const;
  float ActiveHeadEdge() const;
  float ActiveTailEdge() const;
  float CellsHeadEdge() const;
  float CellsTailEdge() const;

 private:
  void FillCells();
  void ReuseCells(Point delta);
  void UpdateCells();
  void CreateCell(int index);
  void Bind(Slot& slot, int index);
  // A cell's step along the axis; false (and an error in the log) when it would not advance,
  // since every loop below relies on each step moving forward.
  bool Advances(int index);
  float AxisLength(Point p) const;

  std::list<Slot> _cells;
  Point _scrollPosition{};
};

}  // namespace ReuseScroller

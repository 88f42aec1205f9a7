// A gauge's mouse-rectangle list as the bench reads it: parents nest, boxes are
// relative to the enclosing parent, and an all-zero parent box covers the whole
// of its enclosing parent (the outermost one the whole gauge).
//
// A child with an all-zero box has no place on the gauge: a host reaches it by
// another button or a modifier. The bench reaches it explicitly as the "second
// area" of the innermost parent at a point (`click ... second`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"

namespace bench {

struct AbsBox {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool unbounded = false;  // an all-zero parent at the top: the whole gauge
  bool contains(int32_t px, int32_t py) const {
    return unbounded || (px >= x && py >= y && px < x + w && py < y + h);
  }
};

struct MouseArea {
  int index;  // entry index in the list
  const gf::MouseRect* rect;
  AbsBox box;  // in gauge pixels
  int parent;  // index into MouseMap::parents
  bool zero_box;
};

struct MouseParent {
  int index;
  const gf::MouseRect* rect;
  AbsBox box;
  int parent;  // -1 for the outermost
  int depth;
  const char* tooltip = nullptr;
  std::vector<int> areas;  // indexes into MouseMap::areas, in list order
};

struct MouseHit {
  const MouseArea* area = nullptr;
  int32_t x = 0, y = 0;  // relative to the area's box
};

class MouseMap {
 public:
  // Reads the list; stops quietly at a malformed entry or after `limit`
  // entries, so a list without its end marker cannot run the bench away.
  explicit MouseMap(const gf::MouseRect* list, int limit = 4096);

  // The child under the point whose mask accepts `button` (a button bit);
  // the deepest parent wins, then the first in list order.
  std::optional<MouseHit> hit(int32_t x, int32_t y, uint32_t button) const;
  // The second area of the control at the point: the all-zero-box child
  // listed right after (or else right before) the child under the point.
  // Without one, the all-zero-box child of the innermost parent at the point
  // that holds one (cursor 2 preferred). Its mask must accept `button`.
  std::optional<MouseHit> second_area(int32_t x, int32_t y, uint32_t button) const;

  // Tooltip of the innermost parent at the point that has one, or null.
  const char* tooltip_at(int32_t x, int32_t y) const;
  // Help id of the innermost area (child, else parent) at the point that has one.
  uint32_t help_at(int32_t x, int32_t y) const;
  // Cursor of the innermost positioned child at the point, or -1.
  int32_t cursor_at(int32_t x, int32_t y) const;

  const std::vector<MouseArea>& areas() const { return areas_; }
  const std::vector<MouseParent>& parents() const { return parents_; }
  bool malformed() const { return malformed_; }

 private:
  int innermost_parent(int32_t x, int32_t y,
                       bool (*want)(const MouseMap&, const MouseParent&)) const;
  std::vector<MouseArea> areas_;
  std::vector<MouseParent> parents_;
  bool malformed_ = false;
};

}  // namespace bench

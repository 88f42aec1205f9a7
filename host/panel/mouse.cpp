/*
 * Turns a gauge's flat mouse-rectangle list into nested boxes in gauge pixels, then answers point
 * queries against them. The constructor fills two vectors, parents and child areas, which refer to
 * each other by index because the vectors move as they grow. The queries change nothing: they
 * filter by box and by what is asked for, then let the deepest parent decide, each with its own
 * rule for ties. List entries are pointed at, not copied, so the list must outlive the map, and a
 * returned hit points into the map itself.
 */
#include "host/panel/mouse.h"

#include <algorithm>
#include <cstdlib>

namespace bench {
namespace {

bool all_zero(const gf::MouseRect& r) { return r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0; }

}  // namespace

MouseMap::MouseMap(const gf::MouseRect* list, int limit) {
  if (!list) return;
  std::vector<int> stack;  // open parents
  for (int i = 0; i < limit; ++i) {
    const gf::MouseRect& r = list[i];
    if (r.kind == gf::kMouseEnd) return;
    // Points into parents_, so it holds only until the next push_back. The parent case therefore
    // works out its whole box before it adds the new entry.
    const MouseParent* enclosing = stack.empty() ? nullptr : &parents_[stack.back()];
    switch (r.kind) {
      case gf::kMouseParent: {
        MouseParent p{i, &r, {}, stack.empty() ? -1 : stack.back(), int(stack.size()), nullptr, {}};
        if (all_zero(r)) {
          p.box = enclosing ? enclosing->box : AbsBox{0, 0, 0, 0, true};
        } else {
          int32_t ox = enclosing && !enclosing->box.unbounded ? enclosing->box.x : 0;
          int32_t oy = enclosing && !enclosing->box.unbounded ? enclosing->box.y : 0;
          p.box = AbsBox{ox + r.x, oy + r.y, r.w, r.h, false};
        }
        parents_.push_back(p);
        stack.push_back(int(parents_.size()) - 1);
        break;
      }
      case gf::kMouseTooltip:
        // Belongs to the parent it follows; elsewhere it is ignored.
        if (enclosing && i > 0 && list[i - 1].kind == gf::kMouseParent)
          parents_[stack.back()].tooltip = r.tooltip;
        break;
      case gf::kMouseChild: {
        if (!enclosing) {
          // A bad entry ends the reading, but the parents and areas gathered so far stay and the
          // queries still answer from them.
          malformed_ = true;
          return;
        }
        // With a parent box at 100,50 a child at 10,5 lands at 110,55; under an unbounded parent
        // its own numbers already are gauge pixels. An all-zero child gets an empty box, which
        // contains no point, so the queries go by its zero_box flag instead.
        int32_t ox = enclosing->box.unbounded ? 0 : enclosing->box.x;
        int32_t oy = enclosing->box.unbounded ? 0 : enclosing->box.y;
        MouseArea a{i, &r, AbsBox{ox + r.x, oy + r.y, r.w, r.h, false}, stack.back(), all_zero(r)};
        areas_.push_back(a);
        parents_[stack.back()].areas.push_back(int(areas_.size()) - 1);
        break;
      }
      case gf::kMouseParentEnd:
        if (stack.empty()) {
          malformed_ = true;
          return;
        }
        stack.pop_back();
        break;
      default:
        malformed_ = true;
        return;
    }
  }
  malformed_ = true;  // no end marker within the limit
}

std::optional<MouseHit> MouseMap::hit(int32_t x, int32_t y, uint32_t button) const {
  const MouseArea* best = nullptr;
  int best_depth = -1;
  for (const MouseArea& a : areas_) {
    if (a.zero_box || !(a.rect->event_mask & button) || !a.box.contains(x, y)) continue;
    // The child's own parent clips it: a part that sticks out of the parent's box takes no click.
    if (!parents_[a.parent].box.contains(x, y)) continue;
    int depth = parents_[a.parent].depth;
    // Strictly deeper, so among areas of equal depth the first in the list stays.
    if (depth > best_depth) {
      best = &a;
      best_depth = depth;
    }
  }
  if (!best) return std::nullopt;
  return MouseHit{best, x - best->box.x, y - best->box.y};
}

// Returns an index into parents_, or -1 when no parent at the point satisfies `want`.
int MouseMap::innermost_parent(int32_t x, int32_t y,
                               bool (*want)(const MouseMap&, const MouseParent&)) const {
  int best = -1;
  for (int i = 0; i < int(parents_.size()); ++i) {
    const MouseParent& p = parents_[i];
    if (!p.box.contains(x, y) || !want(*this, p)) continue;
    // Among parents of one depth a later one lies over an earlier one (a
    // whole-gauge group listed first is what shows where no other group is).
    if (best < 0 || p.depth >= parents_[best].depth) best = i;
  }
  return best;
}

std::optional<MouseHit> MouseMap::second_area(int32_t x, int32_t y, uint32_t button) const {
  // The control under the point: its second area is the zero-box child right
  // after it in the same parent, or right before it (some knobs list it first).
  const MouseArea* control = nullptr;
  for (const MouseArea& a : areas_) {
    // The button is not asked about here: the control under the point may refuse it while its
    // second area accepts it.
    if (a.zero_box || !a.box.contains(x, y) || !parents_[a.parent].box.contains(x, y)) continue;
    if (!control || parents_[a.parent].depth > parents_[control->parent].depth) control = &a;
  }
  if (control) {
    const std::vector<int>& siblings = parents_[control->parent].areas;
    auto at = std::find(siblings.begin(), siblings.end(), int(control - areas_.data()));
    auto adjacent = [&](int offset) -> const MouseArea* {
      long i = long(at - siblings.begin()) + offset;
      if (i < 0 || i >= long(siblings.size())) return nullptr;
      const MouseArea& a = areas_[siblings[i]];
      // Adjacent in the list itself, not only among the parent's children.
      if (!a.zero_box || std::abs(a.index - control->index) != 1) return nullptr;
      return &a;
    };
    // The entry after the control is tried before the one in front. If neither is a zero-box child
    // that accepts the button, the search goes on below.
    for (int offset : {+1, -1}) {
      const MouseArea* a = adjacent(offset);
      if (a && (a->rect->event_mask & button)) return MouseHit{a, 0, 0};
    }
  }
  // Otherwise the zero-box child of the innermost parent at the point that
  // holds one (cursor 2 preferred).
  const MouseArea* best = nullptr;
  int best_depth = -1;
  for (const MouseParent& p : parents_) {
    // A deeper parent takes over only if it holds a fitting child, so an inner group without one
    // leaves the outer group's choice in place. At equal depth the first parent stays.
    if (!p.box.contains(x, y) || p.depth <= best_depth) continue;
    const MouseArea* pick = nullptr;
    for (int ai : p.areas) {
      const MouseArea& a = areas_[ai];
      if (!a.zero_box || !(a.rect->event_mask & button)) continue;
      // The first fitting child is taken, and replaced only by the first one with cursor 2.
      if (!pick || (pick->rect->cursor != 2 && a.rect->cursor == 2)) pick = &a;
    }
    if (pick) {
      best = pick;
      best_depth = p.depth;
    }
  }
  if (!best) return std::nullopt;
  return MouseHit{best, 0, 0};
}

const char* MouseMap::tooltip_at(int32_t x, int32_t y) const {
  int p = innermost_parent(
      x, y, [](const MouseMap&, const MouseParent& p) { return p.tooltip != nullptr; });
  return p < 0 ? nullptr : parents_[p].tooltip;
}

uint32_t MouseMap::help_at(int32_t x, int32_t y) const {
  const MouseArea* best = nullptr;
  for (const MouseArea& a : areas_) {
    if (a.zero_box || !a.rect->help_id || !a.box.contains(x, y)) continue;
    if (!best || parents_[a.parent].depth > parents_[best->parent].depth) best = &a;
  }
  // A child's help id goes before that of any parent, even a more deeply nested one; parents are
  // asked only when no child at the point has an id.
  if (best) return best->rect->help_id;
  int p = innermost_parent(
      x, y, [](const MouseMap&, const MouseParent& p) { return p.rect->help_id != 0; });
  return p < 0 ? 0 : parents_[p].rect->help_id;
}

int32_t MouseMap::cursor_at(int32_t x, int32_t y) const {
  const MouseArea* best = nullptr;
  for (const MouseArea& a : areas_) {
    if (a.zero_box || !a.box.contains(x, y)) continue;
    if (!best || parents_[a.parent].depth > parents_[best->parent].depth) best = &a;
  }
  return best ? best->rect->cursor : -1;
}

}  // namespace bench

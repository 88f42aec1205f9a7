// A gauge's element chain as the host walks it: the entries of a list in
// order, each followed by the elements under it, depth first. The host runs
// the elements in this order and keeps their values by this index, so every
// part of the bench that names an element by number (expectations, the
// renderer, snapshots, the contact sheet, the preview) walks it here.
//
// Header-only: the renderer and the preview use it without the host library,
// and it reads nothing but the record layout in gauge_frame/abi.h (the bench
// never links the modules' own element utilities).
#pragma once

#include <map>
#include <type_traits>
#include <vector>

#include "gauge_frame/abi.h"

namespace bench {

// The most elements the bench walks in one gauge: a chain nests one level per
// element, so this bounds its depth too. A damaged chain (one that loops)
// stops here instead of running away.
constexpr int kMaxChainElements = 1024;

// Visits at most `limit` elements, so a looped or unterminated chain from a
// module ends quietly. The walk keeps its own stack: a long chain costs no
// call depth. `visit(index, element)` may return false to stop. E is
// gf::Element or const gf::Element.
template <typename E, typename Visit>
void walk_chain(E* const* list, int limit, Visit&& visit) {
  struct Level {
    E* const* list;
    int next;
  };
  std::vector<Level> stack;
  if (list) stack.push_back({list, 0});
  int index = 0;
  while (!stack.empty() && index < limit) {
    Level& top = stack.back();
    E* e = top.list[top.next];
    if (!e) {
      stack.pop_back();
      continue;
    }
    ++top.next;
    if constexpr (std::is_void_v<std::invoke_result_t<Visit&, int, E*>>) {
      visit(index++, e);
    } else if (!visit(index++, e)) {
      return;
    }
    if (e->children) stack.push_back({e->children, 0});
  }
}

// The element at chain index `index`, or null.
template <typename E>
E* chain_element(E* const* list, int index, int limit) {
  E* found = nullptr;
  if (index < 0) return nullptr;
  walk_chain(list, limit, [&](int i, E* e) {
    if (i == index) found = e;
    return i < index;
  });
  return found;
}

// Each element's chain index. An element met twice (a looped chain) keeps the
// later index: the host ran it last there, so its values are that index's.
inline std::map<const gf::Element*, int> chain_indexes(gf::Element* const* list, int limit) {
  std::map<const gf::Element*, int> out;
  walk_chain(list, limit, [&](int i, gf::Element* e) { out[e] = i; });
  return out;
}

}  // namespace bench

// Regions of the portable drawing surface: sets of pixels built from
// rectangles with the four set operations.
//
// A region is a grid: the sorted distinct x and y edges of every rectangle
// that went into it cut the plane into cells, and each cell is wholly in or
// out. Combining two regions merges their edges and decides each cell, so
// every operation is exact, and the few rectangles a screen uses keep the
// grid tiny.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat_draw_portable {

struct rect32 {
  int32_t left, top, right, bottom;
};

class region {
 public:
  region() = default;
  static region from_rect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // mode: 1 and, 2 or, 3 exclusive or, 4 difference (a without b), 5 copy of a.
  static region combine(const region& a, const region& b, int mode);

  bool contains(int32_t x, int32_t y) const;
  bool empty() const;
  // 1 empty, 2 one rectangle, 3 anything else (the CombineRgn numbering).
  int32_t kind() const;
  rect32 bounds() const;
  // Calls fn(rect32) for every inside cell (cells may touch; they never overlap).
  template <class Fn>
  void for_each_rect(Fn fn) const {
    for (size_t j = 0; j + 1 < ys_.size(); ++j)
      for (size_t i = 0; i + 1 < xs_.size(); ++i)
        if (cell(i, j)) fn(rect32{xs_[i], ys_[j], xs_[i + 1], ys_[j + 1]});
  }
  // Calls fn(rect32) for every run of inside cells along a row of the grid:
  // bands top to bottom, runs left to right within a band, runs never touching.
  template <class Fn>
  void for_each_run(Fn fn) const {
    if (xs_.size() < 2) return;
    const size_t nx = xs_.size() - 1;
    for (size_t j = 0; j + 1 < ys_.size(); ++j)
      for (size_t i = 0; i < nx; ++i) {
        if (!cell(i, j)) continue;
        const size_t first = i;
        while (i + 1 < nx && cell(i + 1, j)) ++i;
        fn(rect32{xs_[first], ys_[j], xs_[i + 1], ys_[j + 1]});
      }
  }

 private:
  bool cell(size_t i, size_t j) const { return in_[j * (xs_.size() - 1) + i] != 0; }
  void simplify();

  std::vector<int32_t> xs_, ys_;
  std::vector<uint8_t> in_;  // (xs_.size() - 1) x (ys_.size() - 1) cells, row by row
};

}  // namespace plat_draw_portable

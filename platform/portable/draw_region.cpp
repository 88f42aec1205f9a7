#include "platform/portable/draw_region.h"

#include <algorithm>

namespace plat_draw_portable {

namespace {

// Index of the cell of `edges` that holds v, or -1 outside them.
int cell_of(const std::vector<int32_t>& edges, int32_t v) {
  if (edges.size() < 2 || v < edges.front() || v >= edges.back()) return -1;
  return int(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin()) - 1;
}

std::vector<int32_t> merged(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  std::vector<int32_t> out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

region region::from_rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  region r;
  // GDI orders the corners itself.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return r;
  r.xs_ = {left, right};
  r.ys_ = {top, bottom};
  r.in_ = {1};
  return r;
}

region region::combine(const region& a, const region& b, int mode) {
  if (mode == 5) return a;
  region r;
  r.xs_ = merged(a.xs_, b.xs_);
  r.ys_ = merged(a.ys_, b.ys_);
  if (r.xs_.size() < 2 || r.ys_.size() < 2) return region();
  const size_t nx = r.xs_.size() - 1, ny = r.ys_.size() - 1;
  r.in_.assign(nx * ny, 0);
  // Cells of the merged grid lie wholly inside one cell of each input: the
  // input's column and row of each are found once, not once per cell.
  std::vector<int> cells(2 * (nx + ny));
  int* const ax = cells.data();
  int* const bx = ax + nx;
  int* const ay = bx + nx;
  int* const by = ay + ny;
  for (size_t i = 0; i < nx; ++i) {
    ax[i] = cell_of(a.xs_, r.xs_[i]);
    bx[i] = cell_of(b.xs_, r.xs_[i]);
  }
  for (size_t j = 0; j < ny; ++j) {
    ay[j] = cell_of(a.ys_, r.ys_[j]);
    by[j] = cell_of(b.ys_, r.ys_[j]);
  }
  for (size_t j = 0; j < ny; ++j) {
    for (size_t i = 0; i < nx; ++i) {
      const bool ina = ax[i] >= 0 && ay[j] >= 0 && a.cell(size_t(ax[i]), size_t(ay[j]));
      const bool inb = bx[i] >= 0 && by[j] >= 0 && b.cell(size_t(bx[i]), size_t(by[j]));
      bool in = false;
      switch (mode) {
        case 1:
          in = ina && inb;
          break;
        case 2:
          in = ina || inb;
          break;
        case 3:
          in = ina != inb;
          break;
        case 4:
          in = ina && !inb;
          break;
      }
      r.in_[j * nx + i] = in;
    }
  }
  r.simplify();
  return r;
}

bool region::contains(int32_t x, int32_t y) const {
  const int i = cell_of(xs_, x), j = cell_of(ys_, y);
  return i >= 0 && j >= 0 && cell(size_t(i), size_t(j));
}

bool region::empty() const { return std::find(in_.begin(), in_.end(), 1) == in_.end(); }

rect32 region::bounds() const {
  rect32 b{0, 0, 0, 0};
  bool any = false;
  for_each_rect([&](rect32 c) {
    if (!any) {
      b = c;
      any = true;
    } else {
      b.left = std::min(b.left, c.left);
      b.top = std::min(b.top, c.top);
      b.right = std::max(b.right, c.right);
      b.bottom = std::max(b.bottom, c.bottom);
    }
  });
  return b;
}

int32_t region::kind() const {
  if (empty()) return 1;
  const rect32 b = bounds();
  // One rectangle exactly when every cell inside the bounds is in.
  bool full = true;
  for (size_t j = 0; j + 1 < ys_.size(); ++j)
    for (size_t i = 0; i + 1 < xs_.size(); ++i)
      if (xs_[i] >= b.left && xs_[i] < b.right && ys_[j] >= b.top && ys_[j] < b.bottom &&
          !cell(i, j))
        full = false;
  return full ? 2 : 3;
}

// Drops edges that separate identical columns or rows, so that repeated
// combining does not grow the grid without need. A column (row) like the last
// one kept before it goes; the cells move down in place.
void region::simplify() {
  if (xs_.size() < 2 || ys_.size() < 2) return;
  const size_t nx = xs_.size() - 1, ny = ys_.size() - 1;
  // Columns.
  std::vector<uint8_t> keep(nx, 1);
  size_t last = 0, kept = 1;
  for (size_t i = 1; i < nx; ++i) {
    bool same = true;
    for (size_t j = 0; j < ny && same; ++j) same = in_[j * nx + i] == in_[j * nx + last];
    keep[i] = !same;
    if (!same) {
      last = i;
      ++kept;
    }
  }
  if (kept < nx) {
    size_t w = 0;
    for (size_t j = 0; j < ny; ++j)
      for (size_t i = 0; i < nx; ++i)
        if (keep[i]) in_[w++] = in_[j * nx + i];
    in_.resize(w);
    w = 0;
    for (size_t i = 0; i < nx; ++i)
      if (keep[i]) xs_[w++] = xs_[i];
    xs_[w++] = xs_[nx];
    xs_.resize(w);
  }
  // Rows.
  const size_t cols = kept;
  size_t rows = 1;
  for (size_t j = 1; j < ny; ++j) {
    const auto row = in_.begin() + long(j * cols);
    if (std::equal(row, row + long(cols), in_.begin() + long((rows - 1) * cols))) continue;
    if (rows != j) {
      std::copy(row, row + long(cols), in_.begin() + long(rows * cols));
      ys_[rows] = ys_[j];
    }
    ++rows;
  }
  ys_[rows] = ys_[ny];
  ys_.resize(rows + 1);
  in_.resize(rows * cols);
  if (empty()) *this = region();
}

}  // namespace plat_draw_portable

// The element kinds drawn onto a canvas. Every kind comes down to one step:
// an affine map from bitmap pixels to canvas pixels, run backwards over the
// canvas pixels it covers, with nearest-pixel sampling so that the
// transparent colour stays exact under scaling and rotation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/element_chain.h"
#include "host/render/render.h"
#include "host/render/text.h"

namespace bench::render {
namespace {

// Odd module data must not hang the bench: a table longer than this is cut
// off.
constexpr uint32_t kMaxTableEntries = 1024;
constexpr size_t kMaxText = 1024;
// Larger than any panel: a text box or a canvas beyond it is damaged data.
constexpr int kMaxSide = 16384;
constexpr double kPi = 3.14159265358979323846;

struct Affine {
  // u = a x + b y + c, v = d x + e y + f
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  void apply(double x, double y, double& u, double& v) const {
    u = a * x + b * y + c;
    v = d * x + e * y + f;
  }
};

Affine then(const Affine& first, const Affine& second) {  // second after first
  Affine r;
  r.a = second.a * first.a + second.b * first.d;
  r.b = second.a * first.b + second.b * first.e;
  r.c = second.a * first.c + second.b * first.f + second.c;
  r.d = second.d * first.a + second.e * first.d;
  r.e = second.d * first.b + second.e * first.e;
  r.f = second.d * first.c + second.e * first.f + second.f;
  return r;
}

bool invert(const Affine& m, Affine& out) {
  const double det = m.a * m.e - m.b * m.d;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  out.a = m.e / det;
  out.b = -m.b / det;
  out.d = -m.d / det;
  out.e = m.a / det;
  out.c = -(out.a * m.c + out.b * m.f);
  out.f = -(out.d * m.c + out.e * m.f);
  return true;
}

// Bitmap to gauge: turn by `angle` (radians, clockwise on screen) about the
// bitmap point `from`, which lands on the gauge point `to`.
Affine rotation(double angle, double from_x, double from_y, double to_x, double to_y) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  Affine m;
  m.a = cs;
  m.b = -sn;
  m.d = sn;
  m.e = cs;
  m.c = to_x - (cs * from_x - sn * from_y);
  m.f = to_y - (sn * from_x + cs * from_y);
  return m;
}

Affine translation(double x, double y) {
  Affine m;
  m.c = x;
  m.f = y;
  return m;
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

Box intersect(Box a, Box b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

int clamp_int(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return int(v);
}

// A window of a bitmap in its own pixel coordinates.
struct Window {
  double left, top, right, bottom;
};

class Painter {
 public:
  Painter(Image& canvas, const GaugeView& view, double sx, double sy, Box clip,
          std::vector<DrawnElement>* drawn)
      : canvas_(canvas), view_(view), clip_(clip), drawn_(drawn) {
    to_canvas_.a = sx;
    to_canvas_.e = sy;
    to_canvas_.c = view.x;
    to_canvas_.f = view.y;
  }

  void element(const gf::Element& e) {
    if (e.image_flags & gf::kHiddenFlag) return;
    const ElementValues values =
        view_.frame && view_.frame->values ? view_.frame->values(e) : ElementValues{};
    switch (e.kind) {
      case gf::kStaticImage:
        picture(e, e.bitmap, translation(e.x, e.y));
        break;
      case gf::kIcon:
        icon(e, values);
        break;
      case gf::kSlider:
        slider(e, values);
        break;
      case gf::kNeedle:
        needle(e, values);
        break;
      case gf::kMovingImage:
        moving_image(e, values);
        break;
      case gf::kSprite:
        sprite(e, values);
        break;
      case gf::kString:
        string(e);
        break;
      default:
        break;  // an unknown kind draws nothing
    }
  }

 private:
  const Image* bitmap(uint32_t id) {
    if (id == gf::kNoBitmap || !view_.bitmaps || !*view_.bitmaps) return nullptr;
    const Image* image = (*view_.bitmaps)(id);
    return image && !image->empty() ? image : nullptr;
  }

  void picture(const gf::Element& e, uint32_t id, const Affine& to_gauge,
               const Window* window = nullptr, const Box* gauge_clip = nullptr) {
    const Image* src = bitmap(id);
    if (!src) return;
    Window w = window ? *window : Window{0, 0, double(src->width()), double(src->height())};
    w.left = std::max(w.left, 0.0);
    w.top = std::max(w.top, 0.0);
    w.right = std::min(w.right, double(src->width()));
    w.bottom = std::min(w.bottom, double(src->height()));
    if (!(w.right > w.left && w.bottom > w.top)) return;

    const Affine forward = then(to_gauge, to_canvas_);
    Affine back;
    if (!invert(forward, back)) return;
    double min_x = 1e18, min_y = 1e18, max_x = -1e18, max_y = -1e18;
    for (double u : {w.left, w.right})
      for (double v : {w.top, w.bottom}) {
        double x, y;
        forward.apply(u, v, x, y);
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      }
    Box box{clamp_int(std::floor(min_x)), clamp_int(std::floor(min_y)), clamp_int(std::ceil(max_x)),
            clamp_int(std::ceil(max_y))};
    box = intersect(box, clip_);
    if (gauge_clip) box = intersect(box, canvas_box(*gauge_clip));

    Box written{box.right, box.bottom, box.left, box.top};
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        double u, v;
        back.apply(x + 0.5, y + 0.5, u, v);
        if (!(u >= w.left && u < w.right && v >= w.top && v < w.bottom)) continue;
        const int iu = std::min(int(u), src->width() - 1);
        const int iv = std::min(int(v), src->height() - 1);
        const Rgba c = src->at(iu, iv);
        if (is_transparent_colour(c)) continue;
        canvas_.at(x, y) = {c.r, c.g, c.b, 255};
        written.left = std::min(written.left, x), written.right = std::max(written.right, x + 1);
        written.top = std::min(written.top, y), written.bottom = std::max(written.bottom, y + 1);
      }
    log(e, id, written.empty() ? Box{} : written, {});
  }

  // A box in gauge pixels as canvas pixels.
  Box canvas_box(const Box& g) const {
    double l, t, r, b;
    to_canvas_.apply(g.left, g.top, l, t);
    to_canvas_.apply(g.right, g.bottom, r, b);
    return {clamp_int(std::lround(l)), clamp_int(std::lround(t)), clamp_int(std::lround(r)),
            clamp_int(std::lround(b))};
  }

  void log(const gf::Element& e, uint32_t id, Box box, std::string text) {
    if (!drawn_) return;
    drawn_->push_back({&e, id, box.left, box.top, box.right, box.bottom, std::move(text)});
  }

  void icon(const gf::Element& e, const ElementValues& values) {
    // Both icon record versions keep the picture count at the same offset.
    const auto& icon = reinterpret_cast<const gf::IconElement700&>(e);
    const uint32_t pictures = std::max<uint32_t>(icon.pictures, 1);
    // A callback asks for "none" with -1. Past the last picture the last one
    // stays: a one-picture icon whose callback reports a state (a radio's
    // power, 0 to 2) is shown or hidden by the gauge, not by its value, and
    // an index past the range must never reach another element's bitmap.
    if (!std::isfinite(values.value) || values.value < 0) return;
    const uint32_t index = values.value >= double(pictures) ? pictures - 1 : uint32_t(values.value);
    picture(e, e.bitmap + index, translation(e.x, e.y));
  }

  void slider(const gf::Element& e, const ElementValues& values) {
    const auto& s = reinterpret_cast<const gf::SliderElement&>(e);
    const double dx = values.x * s.x_scale, dy = values.y * s.y_scale;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    picture(e, e.bitmap, translation(e.x + dx, e.y + dy));
  }

  void needle(const gf::Element& e, const ElementValues& values) {
    const auto& n = reinterpret_cast<const gf::NeedleElement&>(e);
    double angle;
    if (n.table && n.table_entries > 0 && n.table_entries <= kMaxTableEntries)
      angle = table_angle(n, values.value);
    else
      angle = values.value * kPi / 180.0;
    if (!std::isfinite(angle)) return;
    // Pixel centres: the bitmap's pivot pixel sits on the dial's pivot pixel.
    picture(e, e.bitmap, rotation(angle, e.offset_x + 0.5, e.offset_y + 0.5, e.x + 0.5, e.y + 0.5));
  }

  // The direction from the pivot through the table point for `value`,
  // interpolated by angle between the two points around it; beyond the ends
  // of the table the needle stays at the nearer end.
  static double table_angle(const gf::NeedleElement& n, double value) {
    const uint32_t count = n.table_entries;
    auto angle_of = [&](uint32_t i) {
      return std::atan2(double(n.table[i].y) - n.head.y, double(n.table[i].x) - n.head.x);
    };
    auto short_way = [](double step) {
      while (step > kPi) step -= 2 * kPi;
      while (step <= -kPi) step += 2 * kPi;
      return step;
    };
    if (!std::isfinite(value)) return value;
    // The table lists its points in the order of travel along the dial; the
    // way the dial turns is the way most of its steps go the short way, and
    // clockwise when that says nothing (two points spanning most of a turn,
    // such as an altimeter's 0 at the top and 900 just before it).
    double turn = 0;
    for (uint32_t i = 0; i + 1 < count; ++i) turn += short_way(angle_of(i + 1) - angle_of(i));
    const bool clockwise = !(turn < 0) || count < 3;
    for (uint32_t i = 0; i + 1 < count; ++i) {
      const double v0 = n.table[i].value, v1 = n.table[i + 1].value;
      if (!(std::min(v0, v1) <= value && value <= std::max(v0, v1))) continue;
      const double t = v1 == v0 ? 0.0 : (value - v0) / (v1 - v0);
      const double a0 = angle_of(i);
      double step = short_way(angle_of(i + 1) - a0);
      // Screen angles grow clockwise (y points down).
      if (clockwise && step < 0) step += 2 * kPi;
      if (!clockwise && step > 0) step -= 2 * kPi;
      return a0 + t * step;
    }
    const double first = n.table[0].value, last = n.table[count - 1].value;
    return std::fabs(value - first) <= std::fabs(value - last) ? angle_of(0) : angle_of(count - 1);
  }

  // The moving image shows a window of its strip. A strip whose range has
  // few steps for its length holds one frame per step and the ends (a drum:
  // 0..10 over figures 0 to 9 and 0 again), the window being one frame; a
  // long card moves one pixel per unit and the window is what is left over.
  static void strip_axis(double length, double min, double max, double value, double& offset,
                         double& window) {
    const double span = std::fabs(max - min);
    if (!(span > 0) || !std::isfinite(span)) {
      offset = 0;
      window = length;
      return;
    }
    const double frame = length / (span + 1.0);
    window = frame >= 4.0 ? frame : std::max(1.0, length - span);
    double t = (value - min) / (max - min);
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    offset = t * (length - window);
  }

  void moving_image(const gf::Element& e, const ElementValues& values) {
    const auto& m = reinterpret_cast<const gf::MovingImageElement&>(e);
    const Image* src = bitmap(e.bitmap);
    if (!src) return;
    double ox, wx, oy, wy;
    strip_axis(src->width(), m.x_min, m.x_max, values.x, ox, wx);
    strip_axis(src->height(), m.y_min, m.y_max, values.y, oy, wy);
    const Window window{ox, oy, ox + wx, oy + wy};
    picture(e, e.bitmap, translation(e.x - ox, e.y - oy), &window);
  }

  // A sprite turns (and shifts along its own turned axes) about its texture
  // centre, given in gauge pixels, where the bitmap's middle lands; it shows
  // through a window from its position to as far again beyond the centre.
  void sprite(const gf::Element& e, const ElementValues& values) {
    const auto& s = reinterpret_cast<const gf::SpriteElement&>(e);
    const Image* src = bitmap(e.bitmap);
    if (!src) return;
    auto texture_scale = [](float f) { return std::isfinite(f) && f != 0.0f ? double(f) : 1.0; };
    const double kx = texture_scale(s.texture_scale_x), ky = texture_scale(s.texture_scale_y);
    const double angle = values.rotation * s.rotation_scale;
    const double tx = values.x * s.x_scale, ty = values.y * s.y_scale;
    if (!std::isfinite(angle) || !std::isfinite(tx) || !std::isfinite(ty)) return;
    const double cx = e.offset_x + 0.5, cy = e.offset_y + 0.5;
    Affine local;  // bitmap to the sprite's own axes, centred
    local.a = kx;
    local.e = ky;
    local.c = -kx * src->width() / 2.0 + tx;
    local.f = -ky * src->height() / 2.0 + ty;
    const Affine to_gauge = then(local, rotation(angle, 0, 0, cx, cy));
    Box clip{e.x, e.y, clamp_int(2 * cx - e.x), clamp_int(2 * cy - e.y)};
    if (clip.empty()) clip = {e.x, e.y, e.x + src->width(), e.y + src->height()};
    picture(e, e.bitmap, to_gauge, nullptr, &clip);
  }

  void string(const gf::Element& e) {
    const auto& s = reinterpret_cast<const gf::StringElement&>(e);
    if (s.box_w <= 0 || s.box_h <= 0) return;
    std::string text;
    if (view_.frame && view_.frame->text) {
      text = view_.frame->text(s);
    } else if (s.text) {
      const size_t limit =
          s.max_length > 0 ? std::min<size_t>(size_t(s.max_length), kMaxText) : kMaxText;
      text.assign(s.text, strnlen(s.text, limit));
    }
    const Box box = canvas_box({e.x, e.y, e.x + s.box_w, e.y + s.box_h});
    const Box visible = intersect(box, clip_);
    if (visible.empty()) return;
    auto colour = [](uint32_t c) {
      return Rgba{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255};
    };
    const Rgba background = colour(s.background_colour), ink = colour(s.text_colour);
    // A black background is the transparent colour, as in the bitmaps.
    if (!is_transparent_colour(background))
      for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x) canvas_.at(x, y) = background;

    detail::TextRequest request;
    request.face.assign(s.font_face, strnlen(s.font_face, sizeof s.font_face));
    request.weight = s.font_weight;
    request.box_width = box.right - box.left;
    request.box_height = box.bottom - box.top;
    request.format = s.format_flags;
    request.text = text;
    std::vector<uint8_t> mask;
    const bool sane = request.box_width <= kMaxSide && request.box_height <= kMaxSide;
    if (!text.empty() && sane && detail::text_coverage(request, mask)) {
      for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x) {
          const uint8_t m = mask[size_t(y - box.top) * size_t(request.box_width) + (x - box.left)];
          if (!m) continue;
          Rgba& p = canvas_.at(x, y);
          auto mix = [m](uint8_t under, uint8_t over) {
            return uint8_t((under * (255 - m) + over * m + 127) / 255);
          };
          p = {mix(p.r, ink.r), mix(p.g, ink.g), mix(p.b, ink.b), std::max(p.a, m)};
        }
    }
    log(e, gf::kNoBitmap, visible, text);
  }

  Image& canvas_;
  const GaugeView& view_;
  Affine to_canvas_;
  Box clip_;
  std::vector<DrawnElement>* drawn_;
};

void draw_scaled(Image& canvas, const GaugeView& view, double sx, double sy, int width, int height,
                 std::vector<DrawnElement>* drawn) {
  if (!view.first || canvas.empty()) return;
  const Box clip = intersect({view.x, view.y, view.x + width, view.y + height},
                             {0, 0, canvas.width(), canvas.height()});
  if (clip.empty()) return;
  Painter painter(canvas, view, sx, sy, clip, drawn);
  // The gauge header's first element and all under it, in the host's order.
  const gf::Element* const first[] = {view.first, nullptr};
  bench::walk_chain(first, bench::kMaxChainElements,
                    [&](int, const gf::Element* e) { painter.element(*e); });
}

}  // namespace

bool natural_size(const gf::Element* first, const BitmapSource& bitmaps, int& width, int& height) {
  width = height = 0;
  if (!first || !bitmaps || first->bitmap == gf::kNoBitmap) return false;
  const Image* image = bitmaps(first->bitmap);
  if (!image || image->empty()) return false;
  width = image->width();
  height = image->height();
  return true;
}

void draw_gauge(Image& canvas, const GaugeView& view, std::vector<DrawnElement>* drawn) {
  if (!view.first) return;
  int nw = 0, nh = 0;
  const bool known = view.bitmaps && natural_size(view.first, *view.bitmaps, nw, nh);
  double sx = 1.0, sy = 1.0;
  int width = view.width, height = view.height;
  if (known) {
    if (width > 0) sx = double(width) / nw;
    sy = height > 0 ? double(height) / nh : sx;
    if (width <= 0) width = int(std::lround(nw * sx));
    if (height <= 0) height = int(std::lround(nh * sy));
  } else if (width <= 0 || height <= 0) {
    // Without its background a gauge has no size of its own: whatever the
    // placement leaves open, the canvas bounds.
    width = width > 0 ? width : canvas.width() - view.x;
    height = height > 0 ? height : canvas.height() - view.y;
  }
  draw_scaled(canvas, view, sx, sy, width, height, drawn);
}

Image render_gauge(const gf::Element* first, const BitmapSource& bitmaps, const Frame& frame,
                   double scale, std::vector<DrawnElement>* drawn) {
  int nw = 0, nh = 0;
  if (!natural_size(first, bitmaps, nw, nh) || !(scale > 0) || !std::isfinite(scale)) return {};
  if (nw * scale > kMaxSide || nh * scale > kMaxSide) return {};
  const int width = std::max(1, int(std::lround(nw * scale)));
  const int height = std::max(1, int(std::lround(nh * scale)));
  Image canvas(width, height);
  GaugeView view;
  view.first = first;
  view.bitmaps = &bitmaps;
  view.frame = &frame;
  draw_scaled(canvas, view, scale, scale, width, height, drawn);
  return canvas;
}

Image render_window(int width, int height, const std::vector<GaugeView>& views, Rgba backdrop) {
  if (width > kMaxSide || height > kMaxSide) return {};
  Image canvas(width, height, backdrop);
  for (const GaugeView& view : views) draw_gauge(canvas, view);
  return canvas;
}

}  // namespace bench::render

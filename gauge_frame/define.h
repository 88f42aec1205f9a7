// Definition helpers: a gauge's element chain, mouse list and failure lists
// written like the tables they come from. See docs/definition-helpers.md.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "gauge_frame/gauge_frame.h"

namespace gf {

// ---- token records ---------------------------------------------------------

// A module-global token-variable record, bound to `id`, host words zero:
//   alignas(8) gf::TokenVar ignition_switch = gf::token_var(132);
constexpr TokenVar token_var(uint32_t id) {
  // The empty braces zero the whole record and make the double the live member of the value union,
  // so a fresh token reads as 0.0 until the host refreshes it.
  TokenVar t{};
  t.id = id;
  return t;
}

// ---- elements ------------------------------------------------------------

struct Pos {
  // Serves both as a place on the gauge and as a point inside a bitmap (a needle's pivot, a
  // sprite's texture centre); a plain {} is the origin.
  int32_t x = 0, y = 0;
};

namespace detail {
// Fills the 60-byte head that every element kind starts with. The gauge and children pointers stay
// null here because only Chain can set them, and the offsets stay zero for the needle and sprite
// builders to overwrite.
constexpr Element head(uint32_t kind, uint32_t bitmap, Pos at, uint32_t flags,
                       FailureEntry* failures) {
  Element h{};
  h.kind = kind;
  h.bitmap = bitmap;
  h.x = at.x;
  h.y = at.y;
  h.image_flags = flags;
  h.failures = failures;
  return h;
}
}  // namespace detail

constexpr StaticImageElement static_image(uint32_t bitmap, Pos at, uint32_t flags,
                                          FailureEntry* failures = nullptr) {
  StaticImageElement e{};
  e.head = detail::head(kStaticImage, bitmap, at, flags, failures);
  return e;
}

// One body serves both icon layouts because they share their field names; the extra host word of
// IconElement800 is zeroed by the empty braces. A token of 0 means the icon has no token variable.
template <typename Icon = IconElement700>
constexpr Icon icon(uint32_t bitmap, uint32_t pictures, Pos at, uint32_t flags, uint32_t token,
                    uint32_t mode, ElementCallback callback, FailureEntry* failures = nullptr) {
  Icon e{};
  e.head = detail::head(kIcon, bitmap, at, flags, failures);
  e.token.id = token;
  e.mode = mode;
  e.pictures = pictures;
  e.callback = callback;
  return e;
}

// A single picture that the gauge only shows or hides (mode 0, no token).
template <typename Icon = IconElement700>
constexpr Icon plain_icon(uint32_t bitmap, Pos at, uint32_t flags,
                          FailureEntry* failures = nullptr) {
  return icon<Icon>(bitmap, 1, at, flags, 0, 0, nullptr, failures);
}

namespace detail {
// Both public overloads end here. The pivot on the gauge goes into the head's x and y, the
// matching point of the bitmap into its offsets, and a needle without a table is stored as a null
// table with 0 entries.
constexpr NeedleElement needle(uint32_t bitmap, Pos pivot, Pos bitmap_pivot, uint32_t flags,
                               uint32_t token, ElementCallback callback,
                               NonlinearityEntry* table, uint32_t entries, int32_t rate_limit,
                               FailureEntry* failures) {
  NeedleElement e{};
  e.head = detail::head(kNeedle, bitmap, pivot, flags, failures);
  e.head.offset_x = bitmap_pivot.x;
  e.head.offset_y = bitmap_pivot.y;
  e.token.id = token;
  e.table = table;
  e.table_entries = entries;
  e.rate_limit = rate_limit;
  e.callback = callback;
  return e;
}
}  // namespace detail

// A needle turned through its nonlinearity table; the entry count comes from
// the array, so it can never disagree with the table.
template <size_t N>
constexpr NeedleElement needle(uint32_t bitmap, Pos pivot, Pos bitmap_pivot, uint32_t flags,
                               uint32_t token, ElementCallback callback,
                               NonlinearityEntry (&table)[N], int32_t rate_limit = 0,
                               FailureEntry* failures = nullptr) {
  // N counts every row of the array, so spare rows would be counted too. The table must be passed
  // as an array: a bare pointer carries no length and matches neither overload.
  return detail::needle(bitmap, pivot, bitmap_pivot, flags, token, callback, table, N,
                        rate_limit, failures);
}

// A needle without a table: its callback's value is the rotation in degrees.
constexpr NeedleElement needle(uint32_t bitmap, Pos pivot, Pos bitmap_pivot, uint32_t flags,
                               uint32_t token, ElementCallback callback, int32_t rate_limit = 0,
                               FailureEntry* failures = nullptr) {
  return detail::needle(bitmap, pivot, bitmap_pivot, flags, token, callback, nullptr, 0,
                        rate_limit, failures);
}

// A null face is allowed and gives an empty face name in string_element. Weights follow the usual
// font scale, 400 for regular and 700 for bold.
struct Font {
  const char* face;
  int32_t weight;
};
constexpr Font kArial{"ARIAL", 400};
constexpr Font kArialBold{"ARIAL", 700};
constexpr Font kQuartz{"QUARTZ", 400};

// Each colour is a 0x00BBGGRR word, as rgb() builds it.
struct Colours {
  uint32_t text, background, highlight;
};

// Red goes in the lowest byte, not the highest: rgb(255, 128, 0) gives 0xFF | 0x8000 = 0x000080FF.
constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// A string has no picture, so its bitmap is kNoBitmap. The text pointer is left null because the
// host supplies that buffer before the first callback; tokens that are not given stay 0, meaning
// none.
constexpr StringElement string_element(Pos at, int32_t box_w, int32_t box_h, Colours colours,
                                       Font font, uint32_t format_flags, int32_t max_length,
                                       ElementCallback callback,
                                       uint32_t token0 = 0, uint32_t token1 = 0,
                                       uint32_t token2 = 0, uint32_t flags = 0,
                                       FailureEntry* failures = nullptr) {
  StringElement e{};
  e.head = detail::head(kString, kNoBitmap, at, flags, failures);
  e.token[0].id = token0;
  e.token[1].id = token1;
  e.token[2].id = token2;
  e.box_w = box_w;
  e.box_h = box_h;
  e.text_colour = colours.text;
  e.background_colour = colours.background;
  e.highlight_colour = colours.highlight;
  // Copies at most 31 characters, so the last byte of the 32 keeps its zero from the empty braces
  // and the name is always terminated; a longer name is cut. "ARIAL" fills 5 bytes and leaves 27
  // zero. A plain loop is used because the function must work at compile time.
  for (size_t i = 0; i < sizeof e.font_face - 1 && font.face && font.face[i]; ++i)
    e.font_face[i] = font.face[i];
  e.font_weight = font.weight;
  e.charset = 1;
  e.format_flags = format_flags;
  e.max_length = max_length;
  e.callback = callback;
  return e;
}

// One direction of a slider. The defaults mean no token, scale 0 and no callback, so {} describes
// a direction that nothing drives.
struct Axis {
  uint32_t token = 0;
  double scale = 0.0;
  ElementCallback callback = nullptr;
};

constexpr SliderElement slider(uint32_t bitmap, Pos at, uint32_t flags, Axis x, Axis y,
                               FailureEntry* failures = nullptr) {
  SliderElement e{};
  e.head = detail::head(kSlider, bitmap, at, flags, failures);
  e.x_token.id = x.token;
  e.x_scale = x.scale;
  e.x_callback = x.callback;
  e.y_token.id = y.token;
  e.y_scale = y.scale;
  e.y_callback = y.callback;
  return e;
}

// The moving image's counterpart of Axis, with the two ends of a value range in place of a scale;
// {} again means no token and no callback.
struct Range {
  uint32_t token = 0;
  double min = 0.0, max = 0.0;
  ElementCallback callback = nullptr;
};

constexpr MovingImageElement moving_image(uint32_t bitmap, Pos at, uint32_t flags, Range x,
                                          Range y, FailureEntry* failures = nullptr) {
  MovingImageElement e{};
  e.head = detail::head(kMovingImage, bitmap, at, flags, failures);
  e.x_token.id = x.token;
  e.x_min = x.min;
  e.x_max = x.max;
  e.x_callback = x.callback;
  e.y_token.id = y.token;
  e.y_min = y.min;
  e.y_max = y.max;
  e.y_callback = y.callback;
  return e;
}

// Only y has a callback here. The sprite record also has slots for x and rotation callbacks, which
// sprite() leaves null.
struct SpriteAxes {
  uint32_t x_token = 0;
  double x_scale = 0.0;
  uint32_t y_token = 0;
  double y_scale = 0.0;
  ElementCallback y_callback = nullptr;
  uint32_t rotation_token = 0;
  double rotation_scale = 0.0;
};

constexpr SpriteElement sprite(uint32_t bitmap, Pos at, Pos texture_centre, uint32_t flags,
                               SpriteAxes axes, float texture_scale_x = 1.0f,
                               float texture_scale_y = 1.0f, FailureEntry* failures = nullptr) {
  SpriteElement e{};
  e.head = detail::head(kSprite, bitmap, at, flags, failures);
  // The same two head words that hold a needle's bitmap pivot hold the texture centre for a
  // sprite.
  e.head.offset_x = texture_centre.x;
  e.head.offset_y = texture_centre.y;
  e.x_token.id = axes.x_token;
  e.x_scale = axes.x_scale;
  e.y_token.id = axes.y_token;
  e.y_scale = axes.y_scale;
  e.y_callback = axes.y_callback;
  e.rotation_token.id = axes.rotation_token;
  e.rotation_scale = axes.rotation_scale;
  e.texture_scale_x = texture_scale_x;
  e.texture_scale_y = texture_scale_y;
  return e;
}

// ---- the chain -------------------------------------------------------------

// Links a gauge's elements into the single chain the host walks: each list
// holds one element, whose child list holds the next. Also records the owning
// header in every element head. Runs at module load, before the host looks.
template <size_t N>
struct Chain {
  // The element heads point into this object's own lists, so a copy would leave them pointing at
  // the original. Deleting the copy constructor also rules out an implicit move.
  Chain(const Chain&) = delete;
  // Each row is a null-terminated list of one element: the element, then null.
  Element* lists[N][2];
  // Takes the elements by non-const reference because it writes into their heads. They must
  // outlive the chain's use and be initialised before it runs, since initialising one later would
  // wipe its links. An element can belong to one chain only, as a second would overwrite both
  // pointers.
  template <typename... E>
  Chain(GaugeHeader& gauge, E&... elements) {
    // The constructor has its own parameter pack, so nothing else ties its length to N; with too
    // few elements the remaining heads would be null and the loop would write through them.
    static_assert(sizeof...(E) == N, "chain length");
    // Reduces the differing record types to their common head, which is why each of them must have
    // an Element member called head.
    Element* heads[N] = {&elements.head...};
    for (size_t i = 0; i < N; ++i) {
      lists[i][0] = heads[i];
      lists[i][1] = nullptr;
      // Only the header's address is taken, so the header may be defined after the chain, as
      // GF_GAUGE does.
      heads[i]->gauge = &gauge;
      // For three elements A, B and C, A's children become lists[1] (holding B), B's become
      // lists[2] (holding C), and C's are null, which ends the chain. The header itself points at
      // lists[0].
      heads[i]->children = i + 1 < N ? lists[i + 1] : nullptr;
    }
  }
};

// ---- mouse list ------------------------------------------------------------

struct Box {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// Builds every kind of mouse entry. The handler shares its word with the tooltip text, so an entry
// can carry one or the other but not both.
constexpr MouseRect mouse_entry(uint32_t kind, Box box, int32_t cursor, uint32_t help,
                                uint32_t mask, uint32_t key_event, MouseHandler handler) {
  MouseRect r{};
  r.kind = kind;
  r.x = box.x;
  r.y = box.y;
  r.w = box.w;
  r.h = box.h;
  r.cursor = cursor;
  r.help_id = help;
  r.event_mask = mask;
  r.key_event = key_event;
  r.handler = handler;
  return r;
}

// A parent has an event mask of 0 and no handler, so it asks for no clicks itself; the child
// entries do that.
constexpr MouseRect parent(Box box = {}, uint32_t help = 0) {
  return mouse_entry(kMouseParent, box, kNoCursor, help, 0, 0, nullptr);
}
constexpr MouseRect tooltip(const char* text) {
  MouseRect r = mouse_entry(kMouseTooltip, {}, kNoCursor, 0, 0, 0, nullptr);
  // Overwrites the null handler that mouse_entry stored in the shared word; the entry's kind is
  // what tells the two uses apart.
  r.tooltip = text;
  return r;
}
// The key event is 0, so the host sends nothing by itself and the handler does the work.
constexpr MouseRect child(Box box, int32_t cursor, uint32_t mask, MouseHandler handler,
                          uint32_t help = 0) {
  return mouse_entry(kMouseChild, box, cursor, help, mask, 0, handler);
}
// An area that makes the host send a key event itself; it has no handler.
constexpr MouseRect event_child(Box box, int32_t cursor, uint32_t mask, uint32_t key_event,
                                uint32_t help = 0) {
  return mouse_entry(kMouseChild, box, cursor, help, mask, key_event, nullptr);
}
constexpr MouseRect parent_end() { return mouse_entry(kMouseParentEnd, {}, kNoCursor, 0, 0, 0, nullptr); }
// The gauge header stores no entry count for its mouse list, so this entry must come last.
constexpr MouseRect list_end() { return mouse_entry(kMouseEnd, {}, kNoCursor, 0, 0, 0, nullptr); }

// ---- gauge headers and Linkage ----------------------------------------------

constexpr GaugeHeader header(uint32_t version, const char* name, Element** elements,
                             uint32_t width_mm, MouseRect* mouse, GaugeCallback callback) {
  // Fields not set below, such as height_mm, user_data and parameters, stay zero.
  GaugeHeader g{};
  g.version = version;
  g.name = name;
  g.elements = elements;
  // Every gauge gets the same seven standard routines; gauges differ through their elements, mouse
  // list and callback.
  g.query = standard_query;
  g.install = standard_install;
  g.initialize = standard_initialize;
  g.update = standard_update;
  g.generate = standard_generate;
  g.draw = standard_draw;
  g.kill = standard_kill;
  g.width_mm = width_mm;
  g.mouse = mouse;
  g.callback = callback;
  return g;
}

template <typename... E>
Chain<sizeof...(E)> make_chain(GaugeHeader& gauge, E&... elements) {
  // Returned as a temporary, so it is built directly in the caller's variable. That matters
  // because the constructor has already stored addresses inside the object.
  return Chain<sizeof...(E)>(gauge, elements...);
}

}  // namespace gf

// Defines the header `NAME_gauge` of gauge NAME with its chain of elements,
// background first:
//   GAUGE_700(KEY, 68, key_mouse, key_callback, key_background, key_switch);
#define GF_GAUGE(HeaderType, version, NAME, width_mm, mouse, callback, ...)           \
  extern HeaderType NAME##_gauge;                                                      \
  static auto NAME##_chain = gf::make_chain(NAME##_gauge.head, __VA_ARGS__);           \
  HeaderType NAME##_gauge = {                                                          \
      gf::header(version, #NAME, NAME##_chain.lists[0], width_mm, mouse, callback), {}}

// Needs at least one element. The header is declared before the chain because each refers to the
// other: the chain stores the header's address, and the header points at the chain's first list.
#define GAUGE_700(NAME, width_mm, mouse, callback, ...) \
  GF_GAUGE(gf::GaugeHeader700, 700, NAME, width_mm, mouse, callback, __VA_ARGS__)
// The 800 record has 26 trailing host words against 6 in the 700 one, so the version number and
// record type must change together. Icons for version 800 hosts have their own layout too, chosen
// with icon<gf::IconElement800>.
#define GAUGE_800(NAME, width_mm, mouse, callback, ...) \
  GF_GAUGE(gf::GaugeHeader800, 800, NAME, width_mm, mouse, callback, __VA_ARGS__)

// The module's exported Linkage with its gauge table, in order:
//   GAUGE_LINKAGE(0, gf::no_module_routine, gf::no_module_routine, &KEY_gauge.head, ...);
#define GAUGE_LINKAGE(version, init, deinit, ...)                                       \
  extern "C" {                                                                           \
  GAUGE_EXPORT_ATTR gf::LinkageT<std::initializer_list<gf::GaugeHeader*>{__VA_ARGS__}.size()> \
      Linkage = {0x13, init, deinit, 0, 0, version, {__VA_ARGS__, nullptr}};            \
  }                                                                                      \
  gf::GaugeHeader* const* gf::module_gauges = Linkage.gauges

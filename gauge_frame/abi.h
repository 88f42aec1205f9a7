// Byte layout of every record that the panel host and a gauge module share.
//
// The host reads these records in place and writes its own words into them, so
// the layout is the interface. Every offset is pinned with static_assert below:
// a slip fails the build on both the i686 Windows and the -m32 Linux target.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(__i386__) && !defined(_M_IX86)
#error "gauge modules and their host are 32-bit only (i686 Windows or -m32 Linux)"
#endif

#if defined(_WIN32)
#define GAUGE_CALL __stdcall
#define GAUGE_EXPORT_ATTR __declspec(dllexport)
#else
#define GAUGE_CALL
#define GAUGE_EXPORT_ATTR __attribute__((visibility("default")))
#endif
// Declares an exported, undecorated C symbol; definitions use
// `extern "C" { GAUGE_EXPORT_ATTR T name = ...; }`.
#define GAUGE_EXPORT extern "C" GAUGE_EXPORT_ATTR

namespace gf {

struct GaugeHeader;
struct Element;

// Element kinds, in the host's numbering.
enum ElementKind : uint32_t {
  kStaticImage = 0,
  kNeedle = 1,
  kString = 2,
  kSlider = 3,
  kIcon = 4,
  kMovingImage = 5,
  kSprite = 6,
};

constexpr uint32_t kNoBitmap = 0xFFFFFFFFu;
constexpr uint32_t kHiddenFlag = 0x40000000u;

// Mouse event flags.
constexpr uint32_t kLeftClick = 0x20000000u;
constexpr uint32_t kRightClick = 0x80000000u;
constexpr uint32_t kRepeatWhileHeld = 0x00200000u;
constexpr uint32_t kDragMove = 0x00800000u;
constexpr uint32_t kDragLeave = 0x02000000u;
// Stored with the masks as the tables give them; what it means is the host's.
constexpr uint32_t kStoredBit = 0x00010000u;

// The event masks the modules' mouse areas ask for.
constexpr uint32_t kClickMask = kLeftClick | kRightClick;                    // 0xA0000000
constexpr uint32_t kClickStoredMask = kClickMask | kStoredBit;               // 0xA0010000
constexpr uint32_t kHeldMask = kClickMask | kRepeatWhileHeld;                // 0xA0200000
constexpr uint32_t kKnobMask = kHeldMask | kStoredBit;                       // 0xA0210000
constexpr uint32_t kLeverMask = kClickStoredMask | kDragMove | kDragLeave;   // 0xA2810000
constexpr uint32_t kLeftMask = kLeftClick;                                   // 0x20000000
constexpr uint32_t kLeftHeldMask = kLeftClick | kRepeatWhileHeld;            // 0x20200000
static_assert(kKnobMask == 0xA0210000u && kLeverMask == 0xA2810000u);

// Cursor shapes, in the host's numbering.
constexpr int32_t kNoCursor = -1;
constexpr int32_t kStepCursor = 1;    // a control's own box
constexpr int32_t kSecondCursor = 2;  // a control's all-zero second area
constexpr int32_t kHandCursor = 5;    // buttons, switches and click spots

// Gauge callback service ids.
enum Service : int32_t {
  kServiceInstall = 2,
  kServiceInstalled = 3,
  kServiceInitialized = 5,
  kServicePreUpdate = 6,
  kServicePreDraw = 10,
  kServiceRemove = 12,
  kServiceAttach = 14,
  kServiceDetach = 15,
  kServiceWindowOpen = 16,
  kServiceWindowClose = 17,
};

struct MousePosition {
  int32_t x;
  int32_t y;
};

using ElementCallback = double(GAUGE_CALL*)(Element*);
using MouseHandler = uint32_t(GAUGE_CALL*)(MousePosition*, uint32_t flags);
using GaugeCallback = void(GAUGE_CALL*)(GaugeHeader*, int32_t service, uint32_t extra);
using PlainRoutine = void(GAUGE_CALL*)();
using ArgRoutine = void(GAUGE_CALL*)(uint32_t);

#pragma pack(push, 4)

// Value of a token-variable record: a 64-bit float for measures and switches,
// or a signed 32-bit integer in the first four bytes for enumerations.
union TokenValue {
  double f;
  int32_t i;
  uint32_t u;
  uint8_t bytes[8];
};
static_assert(sizeof(TokenValue) == 8);

struct TokenVar {
  uint32_t id;        // 0 = none
  void* host_ptr;     // host-owned; bind_named_var points it at a named block
  uint32_t host_type; // host-owned
  TokenValue value;   // refreshed by read_token_var
  TokenValue previous;  // host-owned
};

struct FailureEntry {
  uint32_t key;  // 0 ends the list
  uint32_t action;
};

struct NonlinearityEntry {
  int32_t x, y;
  double value;
  uint32_t host[2];
};

// First 60 bytes of every element: any element is seen through this head,
// and each per-kind record starts with it.
struct Element {
  uint32_t kind;
  uint32_t bitmap;
  int32_t x, y;
  int32_t host_prev_x, host_prev_y;
  int32_t offset_x, offset_y;
  GaugeHeader* gauge;
  Element* host_prev_element;
  Element** children;
  FailureEntry* failures;
  uint32_t image_flags;
  uint32_t aspect;
  uint32_t reserved;
};

struct StaticImageElement {
  Element head;
  uint32_t host[9];
};

struct NeedleElement {
  Element head;
  TokenVar token;
  uint32_t host1[6];
  NonlinearityEntry* table;
  uint32_t table_entries;
  int32_t rate_limit;
  uint32_t host2[25];
  ElementCallback callback;
  uint32_t host3[2];
};

struct StringElement {
  Element head;
  TokenVar token[3];
  uint32_t host1[10];
  char* text;  // host-owned buffer, set before the first callback
  uint32_t host2;
  int32_t box_w, box_h;
  uint32_t host3[2];
  uint32_t text_colour, background_colour, highlight_colour;  // 0x00BBGGRR
  uint32_t host4[7];
  char font_face[32];
  int32_t font_weight;
  uint32_t charset;
  uint32_t format_flags;  // DrawText bits
  int32_t max_length;
  uint32_t host5[4];
  ElementCallback callback;
};

struct SliderElement {
  Element head;
  TokenVar x_token;
  uint32_t host1;
  double x_scale;
  uint32_t host2;
  TokenVar y_token;
  uint32_t host3;
  double y_scale;
  uint32_t host4[6];
  ElementCallback x_callback;
  ElementCallback y_callback;
  uint32_t host5[4];
};

#define GF_ICON_FIELDS      \
  Element head;             \
  TokenVar token;           \
  uint32_t host1;           \
  uint32_t mode;            \
  uint32_t host2[4];        \
  uint32_t pictures;        \
  uint32_t host3[4];        \
  ElementCallback callback;

struct IconElement700 {
  GF_ICON_FIELDS
};
// Version 800 hosts keep one more word of their own at the end.
struct IconElement800 {
  GF_ICON_FIELDS
  uint32_t host4;
};
#undef GF_ICON_FIELDS

struct MovingImageElement {
  Element head;
  TokenVar x_token;
  uint32_t host1;
  double x_min, x_max;
  uint32_t host2;
  TokenVar y_token;
  uint32_t host3;
  double y_min, y_max;
  uint32_t host4[21];
  ElementCallback x_callback;
  ElementCallback y_callback;
  uint32_t host5[4];
};

struct SpriteElement {
  Element head;
  TokenVar x_token;
  uint32_t host1;
  double x_scale;
  TokenVar y_token;
  uint32_t host2;
  double y_scale;
  TokenVar rotation_token;
  uint32_t host3;
  double rotation_scale;
  float texture_scale_x, texture_scale_y;
  uint32_t host4[32];
  ElementCallback x_callback;  // zero in every sprite of these modules
  ElementCallback y_callback;
  ElementCallback rotation_callback;  // zero in every sprite of these modules
  uint32_t host5[6];
};

enum MouseKind : uint32_t {
  kMouseEnd = 0,
  kMouseParent = 1,
  kMouseChild = 2,
  kMouseParentEnd = 3,
  kMouseTooltip = 4,
};

struct MouseRect {
  uint32_t kind;
  int32_t x, y, w, h;
  int32_t cursor;   // -1 none
  uint32_t help_id;
  uint32_t event_mask;
  uint32_t key_event;  // sent by the host itself when non-zero
  union {
    MouseHandler handler;
    const char* tooltip;
  };
  uint32_t zero;
};

// What every gauge header version has in common; the host and the element
// utilities only ever look at this prefix.
struct GaugeHeader {
  uint32_t version;
  const char* name;
  Element** elements;
  PlainRoutine query;
  ArgRoutine install;
  PlainRoutine initialize;
  PlainRoutine update;
  ArgRoutine generate;
  PlainRoutine draw;
  PlainRoutine kill;
  void* reserved;
  uint32_t width_mm;
  uint32_t height_mm;
  uint32_t host1[7];
  MouseRect* mouse;
  GaugeCallback callback;
  uint32_t user_data;
  void* parameters;
};
struct GaugeHeader700 {
  GaugeHeader head;
  uint32_t host2[6];
};
struct GaugeHeader800 {
  GaugeHeader head;
  uint32_t host2[26];
};

struct ImportTableRecord {
  uint32_t id;  // 0x0000000F
  struct ServicesTable* services;
  uint32_t end[2];
};

template <size_t N>
struct LinkageT {
  uint32_t module_id;  // 0x13
  PlainRoutine init;
  PlainRoutine deinit;
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
  GaugeHeader* gauges[N + 1];  // null-terminated
};

// The prefix of every Linkage, as the host reads it.
struct LinkageHead {
  uint32_t module_id;
  PlainRoutine init;
  PlainRoutine deinit;
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
  GaugeHeader* gauges[1];
};

// The host's services table: the modules call it only at these offsets.
struct ServicesTable {
  uint32_t unused0[0x60 / 4];
  void(GAUGE_CALL* query_elements)(Element*);               // 0x60
  void(GAUGE_CALL* install_elements)(Element*, uint32_t);   // 0x64
  void(GAUGE_CALL* init_elements)(Element*);                // 0x68
  void(GAUGE_CALL* update_elements)(Element*);              // 0x6C
  void(GAUGE_CALL* generate_elements)(Element*, uint32_t);  // 0x70
  void(GAUGE_CALL* draw_elements)(Element*);                // 0x74
  void* unused78;
  void(GAUGE_CALL* kill_elements)(Element*);                // 0x7C
  void* unused80[3];
  uint32_t(GAUGE_CALL* toggle_panel_window)(uint32_t id);   // 0x8C
  uint32_t(GAUGE_CALL* send_key_event)(uint32_t id, uint32_t value);  // 0x90
  uint32_t(GAUGE_CALL* publish_named_block)(void* block, uint32_t type, const char* name);  // 0x94
  void(GAUGE_CALL* init_token_var)(TokenVar*);              // 0x98
  void(GAUGE_CALL* bind_named_var)(TokenVar*, const char* name);  // 0x9C
  void(GAUGE_CALL* read_token_var)(TokenVar*);              // 0xA0
  uint32_t(GAUGE_CALL* withdraw_named_block)(const char* name);  // 0xA4
  void* unusedA8[3];
  uint32_t(GAUGE_CALL* close_panel_window)(uint32_t id);    // 0xB4
  uint32_t(GAUGE_CALL* open_panel_window)(uint32_t id);     // 0xB8
  void* unusedBC[5];
};

#pragma pack(pop)

static_assert(sizeof(void*) == 4);
static_assert(sizeof(TokenVar) == 28);
static_assert(offsetof(TokenVar, host_ptr) == 0x04);
static_assert(offsetof(TokenVar, host_type) == 0x08);
static_assert(offsetof(TokenVar, value) == 0x0C);
static_assert(offsetof(TokenVar, previous) == 0x14);
static_assert(sizeof(FailureEntry) == 8);
static_assert(sizeof(NonlinearityEntry) == 24);
static_assert(offsetof(NonlinearityEntry, value) == 0x08);

static_assert(sizeof(Element) == 60);
static_assert(offsetof(Element, bitmap) == 0x04);
static_assert(offsetof(Element, x) == 0x08);
static_assert(offsetof(Element, y) == 0x0C);
static_assert(offsetof(Element, offset_x) == 0x18);
static_assert(offsetof(Element, offset_y) == 0x1C);
static_assert(offsetof(Element, gauge) == 0x20);
static_assert(offsetof(Element, children) == 0x28);
static_assert(offsetof(Element, failures) == 0x2C);
static_assert(offsetof(Element, image_flags) == 0x30);
static_assert(offsetof(Element, aspect) == 0x34);
static_assert(offsetof(Element, reserved) == 0x38);

static_assert(sizeof(StaticImageElement) == 96);

static_assert(sizeof(NeedleElement) == 236);
static_assert(offsetof(NeedleElement, token) == 0x3C);
static_assert(offsetof(NeedleElement, table) == 0x70);
static_assert(offsetof(NeedleElement, table_entries) == 0x74);
static_assert(offsetof(NeedleElement, rate_limit) == 0x78);
static_assert(offsetof(NeedleElement, callback) == 0xE0);

static_assert(sizeof(StringElement) == 316);
static_assert(offsetof(StringElement, token) == 0x3C);
static_assert(offsetof(StringElement, token[1]) == 0x58);
static_assert(offsetof(StringElement, token[2]) == 0x74);
static_assert(offsetof(StringElement, text) == 0xB8);
static_assert(offsetof(StringElement, box_w) == 0xC0);
static_assert(offsetof(StringElement, box_h) == 0xC4);
static_assert(offsetof(StringElement, text_colour) == 0xD0);
static_assert(offsetof(StringElement, background_colour) == 0xD4);
static_assert(offsetof(StringElement, highlight_colour) == 0xD8);
static_assert(offsetof(StringElement, font_face) == 0xF8);
static_assert(offsetof(StringElement, font_weight) == 0x118);
static_assert(offsetof(StringElement, charset) == 0x11C);
static_assert(offsetof(StringElement, format_flags) == 0x120);
static_assert(offsetof(StringElement, max_length) == 0x124);
static_assert(offsetof(StringElement, callback) == 0x138);

static_assert(sizeof(SliderElement) == 192);
static_assert(offsetof(SliderElement, x_token) == 0x3C);
static_assert(offsetof(SliderElement, x_scale) == 0x5C);
static_assert(offsetof(SliderElement, y_token) == 0x68);
static_assert(offsetof(SliderElement, y_scale) == 0x88);
static_assert(offsetof(SliderElement, x_callback) == 0xA8);
static_assert(offsetof(SliderElement, y_callback) == 0xAC);

static_assert(sizeof(IconElement700) == 136);
static_assert(sizeof(IconElement800) == 140);
static_assert(offsetof(IconElement700, token) == 0x3C);
static_assert(offsetof(IconElement700, mode) == 0x5C);
static_assert(offsetof(IconElement700, pictures) == 0x70);
static_assert(offsetof(IconElement700, callback) == 0x84);
static_assert(offsetof(IconElement800, callback) == 0x84);

static_assert(sizeof(MovingImageElement) == 268);
static_assert(offsetof(MovingImageElement, x_token) == 0x3C);
static_assert(offsetof(MovingImageElement, x_min) == 0x5C);
static_assert(offsetof(MovingImageElement, x_max) == 0x64);
static_assert(offsetof(MovingImageElement, y_token) == 0x70);
static_assert(offsetof(MovingImageElement, y_min) == 0x90);
static_assert(offsetof(MovingImageElement, y_max) == 0x98);
static_assert(offsetof(MovingImageElement, x_callback) == 0xF4);
static_assert(offsetof(MovingImageElement, y_callback) == 0xF8);

static_assert(sizeof(SpriteElement) == 352);
static_assert(offsetof(SpriteElement, x_token) == 0x3C);
static_assert(offsetof(SpriteElement, x_scale) == 0x5C);
static_assert(offsetof(SpriteElement, y_token) == 0x64);
static_assert(offsetof(SpriteElement, y_scale) == 0x84);
static_assert(offsetof(SpriteElement, rotation_token) == 0x8C);
static_assert(offsetof(SpriteElement, rotation_scale) == 0xAC);
static_assert(offsetof(SpriteElement, texture_scale_x) == 0xB4);
static_assert(offsetof(SpriteElement, texture_scale_y) == 0xB8);
static_assert(offsetof(SpriteElement, x_callback) == 0x13C);
static_assert(offsetof(SpriteElement, y_callback) == 0x140);
static_assert(offsetof(SpriteElement, rotation_callback) == 0x144);

static_assert(sizeof(MouseRect) == 44);
static_assert(offsetof(MouseRect, x) == 0x04);
static_assert(offsetof(MouseRect, cursor) == 0x14);
static_assert(offsetof(MouseRect, help_id) == 0x18);
static_assert(offsetof(MouseRect, event_mask) == 0x1C);
static_assert(offsetof(MouseRect, key_event) == 0x20);
static_assert(offsetof(MouseRect, handler) == 0x24);
static_assert(offsetof(MouseRect, zero) == 0x28);

static_assert(sizeof(GaugeHeader700) == 120);
static_assert(sizeof(GaugeHeader800) == 200);
static_assert(offsetof(GaugeHeader, name) == 0x04);
static_assert(offsetof(GaugeHeader, elements) == 0x08);
static_assert(offsetof(GaugeHeader, query) == 0x0C);
static_assert(offsetof(GaugeHeader, install) == 0x10);
static_assert(offsetof(GaugeHeader, initialize) == 0x14);
static_assert(offsetof(GaugeHeader, update) == 0x18);
static_assert(offsetof(GaugeHeader, generate) == 0x1C);
static_assert(offsetof(GaugeHeader, draw) == 0x20);
static_assert(offsetof(GaugeHeader, kill) == 0x24);
static_assert(offsetof(GaugeHeader, reserved) == 0x28);
static_assert(offsetof(GaugeHeader, width_mm) == 0x2C);
static_assert(offsetof(GaugeHeader, height_mm) == 0x30);
static_assert(offsetof(GaugeHeader, mouse) == 0x50);
static_assert(offsetof(GaugeHeader, callback) == 0x54);
static_assert(offsetof(GaugeHeader, user_data) == 0x58);
static_assert(offsetof(GaugeHeader, parameters) == 0x5C);
static_assert(sizeof(GaugeHeader) == 0x60);

static_assert(sizeof(ImportTableRecord) == 16);
static_assert(offsetof(ImportTableRecord, services) == 4);

static_assert(offsetof(LinkageHead, version) == 0x14);
static_assert(offsetof(LinkageHead, gauges) == 0x18);
static_assert(offsetof(LinkageT<104>, gauges) == 0x18);
static_assert(sizeof(LinkageT<104>) == 0x18 + 105 * 4);

static_assert(offsetof(ServicesTable, query_elements) == 0x60);
static_assert(offsetof(ServicesTable, install_elements) == 0x64);
static_assert(offsetof(ServicesTable, init_elements) == 0x68);
static_assert(offsetof(ServicesTable, update_elements) == 0x6C);
static_assert(offsetof(ServicesTable, generate_elements) == 0x70);
static_assert(offsetof(ServicesTable, draw_elements) == 0x74);
static_assert(offsetof(ServicesTable, kill_elements) == 0x7C);
static_assert(offsetof(ServicesTable, toggle_panel_window) == 0x8C);
static_assert(offsetof(ServicesTable, send_key_event) == 0x90);
static_assert(offsetof(ServicesTable, publish_named_block) == 0x94);
static_assert(offsetof(ServicesTable, init_token_var) == 0x98);
static_assert(offsetof(ServicesTable, bind_named_var) == 0x9C);
static_assert(offsetof(ServicesTable, read_token_var) == 0xA0);
static_assert(offsetof(ServicesTable, withdraw_named_block) == 0xA4);
static_assert(offsetof(ServicesTable, close_panel_window) == 0xB4);
static_assert(offsetof(ServicesTable, open_panel_window) == 0xB8);
static_assert(sizeof(ServicesTable) == 0xD0);

}  // namespace gf

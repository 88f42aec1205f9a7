// The keyboard library: typed keys to the navigator's identifier entry.
#include "k409qr2/k409qr2.h"

#include <cstddef>
#include <cstring>

#include "gauge_frame/sim_window.h"
#include "platform/platform.h"

namespace {

using k409qr2::EntryView;

// RegisterVars receives the block as a bare int32_t pointer and reinterprets it, so a shifted
// field would silently touch other words of the navigator; these checks stop the build instead.
static_assert(offsetof(EntryView, entry_course) == 16, "entry block layout");
static_assert(offsetof(EntryView, first_match) == 32, "entry block layout");
static_assert(offsetof(EntryView, text) == 36, "entry block layout");
static_assert(offsetof(EntryView, lookup_pending) == 52, "entry block layout");
static_assert(offsetof(EntryView, redraw_request) == 80, "entry block layout");
static_assert(sizeof(EntryView) == 88, "entry block is 88 bytes");

constexpr int kLength = 5;
constexpr uint32_t kForward = gf::kRightClick;  // the knobs' forward action
constexpr uint32_t kBackward = gf::kLeftClick;  // and their backward one
constexpr int32_t kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D;
constexpr int32_t kPageUp = 0x21, kPageDown = 0x22;

gf::MouseHandler g_handlers[k409qr2::handler_count] = {};
EntryView* g_entry = nullptr;
bool g_hooked = false;

// The simulator's main window, found by the class its executable's name gives.
void* main_window() {
  // A length of 0 or one that does not fit the buffer leaves an empty path, so the class lookup
  // never reads uninitialised bytes.
  char path[512];
  uint32_t n = plat_process_path(path, sizeof path);
  path[n < sizeof path ? n : 0] = '\0';
  return plat_find_window(gf::sim_window_class(path));
}

void press(int slot, uint32_t flags) {
  gf::MouseHandler h = g_handlers[slot];
  if (!h) return;
  gf::MousePosition at{0, 0};
  h(&at, flags);
}

// A letter or digit at the entry cursor: the rest of the field is blanked,
// the identifier is looked up again and the cursor moves on.
bool write_character(char c) {
  EntryView* e = g_entry;
  if (!e || !e->dto_entry) return false;
  // The cursor lives in the navigator's block, so it is clamped to 0..4 before it indexes the
  // text.
  int pos = e->entry_pos;
  if (pos < 0) pos = 0;
  if (pos > kLength - 1) pos = kLength - 1;
  e->text[pos] = c;
  // With "KABCD" and the cursor at 1, typing S gives "KS___" and moves the cursor to 2. At 4 the
  // cursor stays, so the next character replaces the last one.
  for (int i = pos + 1; i < kLength; ++i) e->text[i] = '_';
  e->text[kLength] = '\0';
  e->dup_mode = 0;
  e->dup_number = 1;
  e->lookup_pending = 1;
  e->redraw_request = 1;
  e->entry_pos = pos < kLength - 1 ? pos + 1 : pos;
  return true;
}

int32_t on_key(void*, int32_t kind, int32_t code) {
  if (!g_hooked) return 0;
  // The two kinds must be told apart before the code is compared: 0x21 is Page Up as a virtual key
  // but "!" as a character.
  if (kind == PLAT_KEY_DOWN) {
    if (code == kPageUp) return press(k409qr2::zoom_in, kBackward), 1;
    if (code == kPageDown) return press(k409qr2::zoom_out, kBackward), 1;
    return 0;
  }
  if (kind != PLAT_KEY_CHAR) return 0;
  switch (code) {
    case kBackspace:
      press(k409qr2::outer_knob, kBackward);
      return 1;
    case kTab:
      press(k409qr2::outer_knob, kForward);
      return 1;
    case kEnter:
      press(k409qr2::enter_key, kBackward);
      return 1;
    default:
      break;
  }
  char c = char(code);
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // With no entry open the result is 0, so the key is left to the simulator.
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return write_character(c) ? 1 : 0;
  return 0;
}

}  // namespace

K409QR2_API int32_t K409QR2_CALL fnK409QR2() {
  // Unlistens only when this library's own listen call succeeded, since the process has a single
  // listener slot.
  if (g_hooked) plat_key_unlisten();
  g_hooked = false;
  return 0;
}

K409QR2_API int32_t K409QR2_CALL StartSubclassWinProc() {
  if (g_hooked) return 1;
  if (!g_entry) return 0;
  void* window = main_window();
  if (!window || !plat_key_listen(window, on_key, nullptr)) return 0;
  g_hooked = true;
  return 1;
}

// Everything is checked before anything is stored, so a refused call keeps an earlier
// registration. The handlers are copied, but the entry block is used in place and must outlive the
// hook.
K409QR2_API int32_t K409QR2_CALL RegisterVars(int32_t version, gf::MouseHandler* handlers,
                                              int32_t* entry) {
  if (version != k409qr2::kInterface || !handlers || !entry) return 0;
  for (int i = 0; i < k409qr2::handler_count; ++i) g_handlers[i] = handlers[i];
  g_entry = reinterpret_cast<EntryView*>(entry);
  return 1;
}

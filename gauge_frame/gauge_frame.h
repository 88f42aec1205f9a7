// What a gauge sees of the panel host: its services, the element utilities and
// the bounded text writer. Gauges include this and define.h, never abi offsets.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "gauge_frame/abi.h"

// Exported, undecorated; the host writes its services table into word 1.
GAUGE_EXPORT gf::ImportTableRecord ImportTable;

namespace gf {

// ---- host services (each call is a no-op until the host has written the table)
void send_key_event(uint32_t event, uint32_t value = 0);
void read_token_var(TokenVar& var);
void init_token_var(TokenVar& var);
void bind_named_var(TokenVar& var, const char* name);
void toggle_panel_window(uint32_t id);
void open_panel_window(uint32_t id);
void close_panel_window(uint32_t id);
void publish_named_block(void* block, uint32_t type, const char* name);
void withdraw_named_block(const char* name);

// Refresh a record and read it the way the caller's token is meant: a 64-bit
// float for measures and switches, a 32-bit integer for enumerations.
inline double read_float(TokenVar& var) {
  read_token_var(var);
  return var.value.f;
}
inline int32_t read_int(TokenVar& var) {
  read_token_var(var);
  return var.value.i;
}
// Switch tokens are on only when they read exactly 1.0.
inline bool read_on(TokenVar& var) { return read_float(var) == 1.0; }

// ---- element utilities (indexes are chain indexes: 0 is the background)
Element* element_at(Element* first, int n);
void hide_element(Element* first, int n);
void show_element(Element* first, int n);
inline void show_if(Element* first, int n, bool shown) {
  shown ? show_element(first, n) : hide_element(first, n);
}
inline bool is_hidden(const Element* e) { return (e->image_flags & kHiddenFlag) != 0; }
inline void set_shown(Element* e, bool shown) {
  if (shown)
    e->image_flags &= ~kHiddenFlag;
  else
    e->image_flags |= kHiddenFlag;
}

// The first N elements of a chain, found in one walk: a gauge that shows and
// hides many of them on every update would otherwise walk the chain from its
// start for each one. Indexes past the chain's end hold null and are ignored.
template <int N>
class ChainElements {
 public:
  explicit ChainElements(Element* first) {
    Element* current = first;
    for (int i = 0; i < N; ++i) {
      at_[i] = current;
      current = current && current->children ? current->children[0] : nullptr;
    }
  }
  Element* operator[](int n) const { return n >= 0 && n < N ? at_[n] : nullptr; }
  void show_if(int n, bool shown) const {
    if (Element* e = (*this)[n]) set_shown(e, shown);
  }
  void show(int n) const { show_if(n, true); }
  void hide(int n) const { show_if(n, false); }

 private:
  Element* at_[N];
};

// Entry 0 of a gauge's element list, or null.
Element* first_element(GaugeHeader* gauge);

// Digits of `value` read in base `from` and written in base `to`
// (10 -> 16 packs decimal into BCD, 16 -> 10 unpacks). Unsigned 64-bit so
// long decimals cannot overflow; callers sending it take the low 32 bits.
uint64_t rebase_digits(uint64_t value, uint32_t from, uint32_t to);

// The one way a string callback writes its text: formats into a local buffer
// and copies at most the element's maximum length plus a terminator, so a host
// value far outside its range never writes past the host's buffer.
// Returns the number of characters stored.
int write_text(StringElement* element, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int write_text_v(StringElement* element, const char* format, va_list args);
// The same formatting into a buffer of the caller's (a text kept between
// frames): a real that is no number or infinite shows as dashes.
void format_text(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- module frame
// The module's gauge table (Linkage+0x18). Set by GAUGE_LINKAGE.
extern GaugeHeader* const* module_gauges;

void GAUGE_CALL standard_query();
void GAUGE_CALL standard_install(uint32_t arg);
void GAUGE_CALL standard_initialize();
void GAUGE_CALL standard_update();
void GAUGE_CALL standard_generate(uint32_t arg);
void GAUGE_CALL standard_draw();
void GAUGE_CALL standard_kill();

void GAUGE_CALL no_module_routine();

}  // namespace gf

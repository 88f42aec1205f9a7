#include "gauge_frame/gauge_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
GAUGE_EXPORT_ATTR gf::ImportTableRecord ImportTable = {0x0000000Fu, nullptr, {0, 0}};
}

namespace gf {
namespace {

ServicesTable* services() { return ImportTable.services; }

// Every standard routine works on the first element of the module's first
// gauge, whichever gauge the host called it for: the host walks the rest.
Element* module_first_element() {
  if (!module_gauges || !module_gauges[0]) return nullptr;
  return first_element(module_gauges[0]);
}

}  // namespace

void send_key_event(uint32_t event, uint32_t value) {
  if (services() && services()->send_key_event) services()->send_key_event(event, value);
}
void read_token_var(TokenVar& var) {
  if (services() && services()->read_token_var) services()->read_token_var(&var);
}
void init_token_var(TokenVar& var) {
  if (services() && services()->init_token_var) services()->init_token_var(&var);
}
void bind_named_var(TokenVar& var, const char* name) {
  if (services() && services()->bind_named_var) services()->bind_named_var(&var, name);
}
void toggle_panel_window(uint32_t id) {
  if (services() && services()->toggle_panel_window) services()->toggle_panel_window(id);
}
void open_panel_window(uint32_t id) {
  if (services() && services()->open_panel_window) services()->open_panel_window(id);
}
void close_panel_window(uint32_t id) {
  if (services() && services()->close_panel_window) services()->close_panel_window(id);
}
void publish_named_block(void* block, uint32_t type, const char* name) {
  if (services() && services()->publish_named_block)
    services()->publish_named_block(block, type, name);
}
void withdraw_named_block(const char* name) {
  if (services() && services()->withdraw_named_block) services()->withdraw_named_block(name);
}

Element* element_at(Element* first, int n) {
  Element* current = first;
  for (int i = 0; i < n; ++i) {
    if (!current || !current->children) return nullptr;
    current = current->children[0];
  }
  return current;
}

void hide_element(Element* first, int n) {
  if (Element* e = element_at(first, n)) e->image_flags |= kHiddenFlag;
}

void show_element(Element* first, int n) {
  if (Element* e = element_at(first, n)) e->image_flags &= ~kHiddenFlag;
}

Element* first_element(GaugeHeader* gauge) {
  if (!gauge || !gauge->elements) return nullptr;
  return gauge->elements[0];
}

uint64_t rebase_digits(uint64_t value, uint32_t from, uint32_t to) {
  // Iterative form of "r + to * rebase(q)": same digits, no recursion depth.
  if (from < 2 || to < 2) return 0;
  uint64_t result = 0;
  uint64_t place = 1;
  while (value != 0) {
    result += (value % from) * place;
    value /= from;
    place *= to;
  }
  return result;
}

namespace {

// Appends one formatted piece to `out` (of `size` bytes, `used` of them taken).
template <typename T>
void append_piece(char* out, size_t size, size_t& used, const std::string& conversion, T value) {
  if (used + 1 >= size) return;
  int n = std::snprintf(out + used, size - used, conversion.c_str(), value);
  if (n > 0) used = std::min(size - 1, used + size_t(n));
}

// printf, except that a real that is no number or infinite shows as dashes the
// width of its field: the C libraries print it differently ("nan", "1.#QNAN")
// and a readout must not show either.
void format_text(char* out, size_t size, const char* format, va_list args) {
  size_t used = 0;
  out[0] = '\0';
  for (const char* f = format; *f && used + 1 < size;) {
    if (*f != '%') {
      out[used++] = *f++;
      out[used] = '\0';
      continue;
    }
    if (f[1] == '%') {
      out[used++] = '%';
      out[used] = '\0';
      f += 2;
      continue;
    }
    std::string conversion = "%";
    ++f;
    while (*f && std::strchr("-+ #0", *f)) conversion += *f++;
    int width = 0;
    if (*f == '*') {
      width = va_arg(args, int);
      conversion += std::to_string(width);
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') {
        width = width * 10 + (*f - '0');
        conversion += *f++;
      }
    }
    if (*f == '.') {
      conversion += *f++;
      if (*f == '*') {
        conversion += std::to_string(va_arg(args, int));
        ++f;
      } else {
        while (*f >= '0' && *f <= '9') conversion += *f++;
      }
    }
    std::string length;
    while (*f && std::strchr("hlLqjzt", *f)) length += *f++;
    const char conv = *f;
    if (!conv) break;
    ++f;
    conversion += length;
    conversion += conv;
    if (std::strchr("fFeEgGaA", conv)) {
      double v = length == "L" ? double(va_arg(args, long double)) : va_arg(args, double);
      if (std::isfinite(v)) {
        append_piece(out, size, used, length == "L" ? conversion.substr(0, conversion.size() - 2) + conv : conversion,
                     v);
      } else {
        for (int i = std::max(std::abs(width), 1); i > 0 && used + 1 < size; --i) out[used++] = '-';
        out[used] = '\0';
      }
    } else if (std::strchr("diouxXc", conv)) {
      if (length == "ll" || length == "q" || length == "j")
        append_piece(out, size, used, conversion, va_arg(args, long long));
      else if (length == "l" || length == "z" || length == "t")
        append_piece(out, size, used, conversion, va_arg(args, long));
      else
        append_piece(out, size, used, conversion, va_arg(args, int));
    } else if (conv == 's') {
      const char* text = va_arg(args, const char*);
      append_piece(out, size, used, conversion, text ? text : "");
    } else if (conv == 'p') {
      append_piece(out, size, used, conversion, va_arg(args, void*));
    } else {
      break;  // %n or an unknown conversion: nothing is written through it
    }
  }
}

}  // namespace

void format_text(char* out, size_t size, const char* format, ...) {
  if (!out || size == 0) return;
  va_list args;
  va_start(args, format);
  format_text(out, size, format, args);
  va_end(args);
}

int write_text_v(StringElement* element, const char* format, va_list args) {
  if (!element || !element->text) return 0;
  char local[512];
  if (!format) format = "";
  format_text(local, sizeof local, format, args);
  size_t len = std::strlen(local);
  size_t limit = element->max_length > 0 ? static_cast<size_t>(element->max_length) : 0;
  if (len > limit) len = limit;
  std::memcpy(element->text, local, len);
  element->text[len] = '\0';
  return static_cast<int>(len);
}

int write_text(StringElement* element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = write_text_v(element, format, args);
  va_end(args);
  return n;
}

void GAUGE_CALL standard_query() {
  if (services() && services()->query_elements) services()->query_elements(module_first_element());
}
void GAUGE_CALL standard_install(uint32_t arg) {
  if (services() && services()->install_elements)
    services()->install_elements(module_first_element(), arg);
}
void GAUGE_CALL standard_initialize() {
  if (services() && services()->init_elements) services()->init_elements(module_first_element());
}
void GAUGE_CALL standard_update() {
  if (services() && services()->update_elements)
    services()->update_elements(module_first_element());
}
void GAUGE_CALL standard_generate(uint32_t arg) {
  if (services() && services()->generate_elements)
    services()->generate_elements(module_first_element(), arg);
}
void GAUGE_CALL standard_draw() {
  if (services() && services()->draw_elements) services()->draw_elements(module_first_element());
}
void GAUGE_CALL standard_kill() {
  if (services() && services()->kill_elements) services()->kill_elements(module_first_element());
}

void GAUGE_CALL no_module_routine() {}

}  // namespace gf

#include "gauge_frame/gauge_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  if (Element* e = element_at(first, n)) set_shown(e, false);
}

void show_element(Element* first, int n) {
  if (Element* e = element_at(first, n)) set_shown(e, true);
}

Element* first_element(GaugeHeader* gauge) {
  if (!gauge || !gauge->elements) return nullptr;
  return gauge->elements[0];
}

uint64_t rebase_digits(uint64_t value, uint32_t from, uint32_t to) {
  // Iterative form of "r + to * rebase(q)": same digits, no recursion depth.
  if (from < 2 || to < 2) return 0;
  // In 32 bits while the numbers fit: a 64-bit division is a library call
  // on the 32-bit target, and transponder codes are converted every frame.
  if (value <= 0xFFFFu && from >= 8 && from <= 16 && to <= 16) {  // six digits at most
    uint32_t v = uint32_t(value), result = 0, place = 1;
    for (; v != 0; v /= from, place *= to) result += (v % from) * place;
    return result;
  }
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

// One conversion of a format as printf reads it. Texts are formatted on
// every frame, most of them plain strings and whole numbers: those are written
// here, and only the rest is handed to printf, rebuilt in a fixed buffer (the
// heap has no place in a frame).
enum class Length { kNone, kShort, kChar, kLong, kLongLong, kLongDouble, kSize, kUnknown };

struct Piece {
  const char* flags = nullptr;  // the flag letters as written
  size_t flag_count = 0;
  bool left = false;   // '-', or a negative width from the arguments
  bool zeros = false;  // '0'
  bool other = false;  // '+', ' ' or '#': only printf writes those
  int width = 0;
  int precision = -1;  // none
  Length length = Length::kNone;
  char conv = '\0';
};

bool is_real(char c) {
  switch (c) {
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return true;
    default:
      return false;
  }
}

// The conversion for printf, or false when it would not fit (no printf
// conversion is that long).
bool printf_conversion(const Piece& piece, char (&text)[48]) {
  size_t used = 0;
  auto add = [&](char c) {
    if (used + 1 >= sizeof text) return false;
    text[used++] = c;
    return true;
  };
  auto add_number = [&](int n) {
    char digits[12];
    size_t k = 0;
    do {
      digits[k++] = char('0' + n % 10);
      n /= 10;
    } while (n != 0 && k < sizeof digits);
    while (k > 0)
      if (!add(digits[--k])) return false;
    return true;
  };
  bool ok = add('%');
  for (size_t i = 0; ok && i < piece.flag_count; ++i) ok = add(piece.flags[i]);
  // A width from the arguments that was negative is its '-' flag.
  if (ok && piece.left) ok = add('-');
  if (ok && piece.width > 0) ok = add_number(piece.width);
  if (ok && piece.precision >= 0) ok = add('.') && add_number(piece.precision);
  const char* length = "";
  switch (piece.length) {
    case Length::kShort: length = "h"; break;
    case Length::kChar: length = "hh"; break;
    case Length::kLong: length = "l"; break;
    case Length::kLongLong: length = "ll"; break;
    case Length::kSize: length = "z"; break;
    // A long double is passed on as a double.
    default: break;
  }
  for (const char* l = length; ok && *l; ++l) ok = add(*l);
  ok = ok && add(piece.conv);
  text[used] = '\0';
  return ok;
}

void put(char* out, size_t size, size_t& used, char c, size_t count = 1) {
  for (; count > 0 && used + 1 < size; --count) out[used++] = c;
}

// Sign (or none), then the body, padded to the field as printf pads it.
void append_padded(char* out, size_t size, size_t& used, const Piece& piece, char sign,
                   const char* body, size_t length) {
  const size_t shown = length + (sign ? 1 : 0);
  const size_t pad = size_t(piece.width) > shown ? size_t(piece.width) - shown : 0;
  const bool zeros = piece.zeros && !piece.left;
  if (!piece.left && !zeros) put(out, size, used, ' ', pad);
  if (sign) put(out, size, used, sign);
  if (zeros) put(out, size, used, '0', pad);
  for (size_t i = 0; i < length && used + 1 < size; ++i) out[used++] = body[i];
  if (piece.left) put(out, size, used, ' ', pad);
  out[used] = '\0';
}

void append_whole(char* out, size_t size, size_t& used, const Piece& piece,
                  unsigned long long magnitude, bool negative) {
  char digits[24];
  size_t n = sizeof digits;
  const unsigned base = piece.conv == 'x' || piece.conv == 'X' ? 16 : 10;
  const char* figures = piece.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // In 32 bits while the number fits: a 64-bit division is a library call
  // on the 32-bit target.
  for (; magnitude > 0xFFFFFFFFull; magnitude /= base) digits[--n] = figures[magnitude % base];
  uint32_t small = uint32_t(magnitude);
  do {
    digits[--n] = figures[small % base];
    small /= base;
  } while (small != 0);
  append_padded(out, size, used, piece, negative ? '-' : '\0', digits + n, sizeof digits - n);
}

// Appends one piece through printf to `out` (of `size` bytes, `used` taken).
// A conversion longer than any printf takes is not handed on.
template <typename T>
void append_printf(char* out, size_t size, size_t& used, const Piece& piece, T value) {
  char conversion[48];
  if (used + 1 >= size || !printf_conversion(piece, conversion)) return;
  int n = std::snprintf(out + used, size - used, conversion, value);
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
    Piece piece;
    piece.flags = ++f;
    for (;; ++f) {
      if (*f == '-') piece.left = true;
      else if (*f == '0') piece.zeros = true;
      else if (*f == '+' || *f == ' ' || *f == '#') piece.other = true;
      else break;
    }
    piece.flag_count = size_t(f - piece.flags);
    if (*f == '*') {
      int width = va_arg(args, int);
      ++f;
      if (width < 0) {
        piece.left = true;
        width = width < -100000 ? 100000 : -width;
      }
      piece.width = width;
    } else {
      for (; *f >= '0' && *f <= '9'; ++f)
        if (piece.width < 100000) piece.width = piece.width * 10 + (*f - '0');
    }
    if (*f == '.') {
      ++f;
      int precision = 0;
      if (*f == '*') {
        // A negative precision from the arguments is as if none was given.
        precision = va_arg(args, int);
        ++f;
      } else {
        for (; *f >= '0' && *f <= '9'; ++f)
          if (precision < 100000) precision = precision * 10 + (*f - '0');
      }
      piece.precision = precision < 0 ? -1 : precision;
    }
    // Length modifiers: at most two letters ("hh", "ll").
    const char* length = f;
    while (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'q' || *f == 'j' || *f == 'z' ||
           *f == 't')
      ++f;
    switch (f - length) {
      case 0: piece.length = Length::kNone; break;
      case 1:
        piece.length = *length == 'h'   ? Length::kShort
                      : *length == 'l' ? Length::kLong
                      : *length == 'L' ? Length::kLongDouble
                      : *length == 'z' ? Length::kSize
                      : *length == 't' ? Length::kLong
                                       : Length::kLongLong;  // q, j
        break;
      case 2:
        piece.length = length[0] == 'h' && length[1] == 'h'   ? Length::kChar
                      : length[0] == 'l' && length[1] == 'l' ? Length::kLongLong
                                                             : Length::kUnknown;
        break;
      default: piece.length = Length::kUnknown; break;
    }
    piece.conv = *f;
    // A length no printf knows, or a format that ends inside a conversion.
    if (!piece.conv || piece.length == Length::kUnknown) break;
    ++f;
    const bool is_signed = piece.conv == 'd' || piece.conv == 'i';
    // Whole numbers written here when printf would write nothing else.
    const bool plain_whole =
        !piece.other && piece.precision < 0 &&
        (is_signed || piece.conv == 'u' || piece.conv == 'x' || piece.conv == 'X');
    auto whole = [&](auto v, unsigned long long as_unsigned) {
      if (!plain_whole) return append_printf(out, size, used, piece, v);
      const bool negative = is_signed && v < 0;
      append_whole(out, size, used, piece,
                   negative ? 0ull - (unsigned long long)(long long)v : as_unsigned, negative);
    };
    if (is_real(piece.conv)) {
      double v = piece.length == Length::kLongDouble ? double(va_arg(args, long double))
                                                    : va_arg(args, double);
      if (std::isfinite(v)) {
        append_printf(out, size, used, piece, v);
      } else {
        put(out, size, used, '-', size_t(std::max(piece.width, 1)));
        out[used] = '\0';
      }
    } else if (is_signed || piece.conv == 'u' || piece.conv == 'x' || piece.conv == 'X' ||
               piece.conv == 'o' || piece.conv == 'c') {
      if (piece.length == Length::kLongLong) {
        long long v = va_arg(args, long long);
        whole(v, (unsigned long long)v);
      } else if (piece.length == Length::kLong || piece.length == Length::kSize) {
        long v = va_arg(args, long);
        whole(v, (unsigned long)v);
      } else {
        int v = va_arg(args, int);
        if (piece.length == Length::kNone)
          whole(v, (unsigned)v);
        else
          append_printf(out, size, used, piece, v);  // h, hh: printf narrows
      }
    } else if (piece.conv == 's') {
      const char* text = va_arg(args, const char*);
      if (!text) text = "";
      if (!piece.other && !piece.zeros && piece.length == Length::kNone) {
        size_t n = 0;
        while (text[n] && (piece.precision < 0 || n < size_t(piece.precision))) ++n;
        append_padded(out, size, used, piece, '\0', text, n);
      } else {
        append_printf(out, size, used, piece, text);
      }
    } else if (piece.conv == 'p') {
      append_printf(out, size, used, piece, va_arg(args, void*));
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
  if (!format) format = "";
  // Written straight into the host's buffer, cut at the element's length
  // (and at 511 characters, as the longest text a gauge formats).
  const size_t limit = element->max_length > 0 ? static_cast<size_t>(element->max_length) : 0;
  const size_t size = std::min(limit, size_t(511)) + 1;
  // A plain string, the commonest text of all, needs no formatting.
  if (format[0] == '%' && format[1] == 's' && format[2] == '\0') {
    const char* text = va_arg(args, const char*);
    size_t len = 0;
    if (text)
      for (; len + 1 < size && text[len]; ++len) element->text[len] = text[len];
    element->text[len] = '\0';
    return static_cast<int>(len);
  }
  format_text(element->text, size, format, args);
  return static_cast<int>(std::strlen(element->text));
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

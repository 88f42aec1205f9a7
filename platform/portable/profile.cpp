// Profile files ("[section]" lines, then "key=value" lines) read and written
// with the Windows rules: names compare without case, blanks around names and
// values do not count, the first matching section and key win, anything
// missing reads as the default, and a write changes only the line it must.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/portable/control.h"
#include "platform/portable/faults.h"
#include "platform/portable/state.h"

using namespace portable;

namespace {

struct Line {
  std::string text;  // without its line end
  bool crlf = false;
};

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Every read parses the whole file again (as Windows reads it): the pieces of
// a line are views into it, not copies.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names compare as C strings without case: a NUL byte ends a name.
bool same_name(std::string_view a, std::string_view b) {
  a = a.substr(0, a.find('\0'));
  b = b.substr(0, b.find('\0'));
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// What a line is: a section header, a key (with or without a value), or nothing.
struct Parsed {
  enum Kind { kNone, kSection, kKey } kind = kNone;
  std::string_view name;
  bool has_value = false;
  std::string_view value;
};

Parsed parse(std::string_view line) {
  Parsed p;
  std::string_view t = trim(line);
  if (t.empty()) return p;
  if (t[0] == '[') {
    size_t close = t.find(']');
    p.kind = Parsed::kSection;
    p.name = trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return p;
  }
  p.kind = Parsed::kKey;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    p.name = t;
  } else {
    p.name = trim(t.substr(0, eq));
    p.has_value = true;
    p.value = trim(t.substr(eq + 1));
  }
  return p;
}

enum class Loaded { kOk, kMissing, kFailed };

// A file as read: its bytes and a view of each line (without its line end).
struct FileText {
  std::string all;
  struct View {
    std::string_view text;
    bool crlf = false;
  };
  std::vector<View> lines;
};

// A file that is there but cannot be read is not an empty one: a write over
// it would keep only its own line. `bom` (when asked) tells whether the file
// began with a UTF-8 byte order mark, so that a write can put it back: without
// it the file's first line would read differently afterwards.
Loaded load(const char* path, FileText& file_text, bool* bom = nullptr) {
  file_text.all.clear();
  file_text.lines.clear();
  if (bom) *bom = false;
  const std::string file = host_path(path);
  FILE* f = nullptr;
  if (fault_now(kFaultOpen))
    errno = EIO;
  else
    f = fopen(file.c_str(), "rb");
  if (!f) return errno == ENOENT || errno == ENOTDIR ? Loaded::kMissing : Loaded::kFailed;
  std::string& all = file_text.all;
  char buf[4096];
  size_t n;
  bool failed = fault_now(kFaultRead);
  while (!failed && (n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  failed = failed || ferror(f);
  fclose(f);
  if (failed) return Loaded::kFailed;
  size_t start = 0;
  if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) {  // UTF-8 byte order mark
    start = 3;
    if (bom) *bom = true;
  }
  const std::string_view text(all);
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    FileText::View line{text.substr(start, end - start)};
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.remove_suffix(1);
      line.crlf = true;
    }
    file_text.lines.push_back(line);
    start = end + 1;
  }
  return Loaded::kOk;
}

// Written beside the file, then put in its place: a write that fails half
// way (a full disk) or a crash leaves the old file whole, never a cut one.
bool save(const char* path, const std::vector<Line>& lines, bool bom) {
  const std::string file = host_path(path);
  const std::string temp = file + ".tmp";
  FILE* f = fault_now(kFaultOpen) ? nullptr : fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = !fault_now(kFaultWrite) && (!bom || fputs("\xEF\xBB\xBF", f) >= 0);
  for (const Line& l : lines) {
    ok = ok && fwrite(l.text.data(), 1, l.text.size(), f) == l.text.size();
    ok = ok && fputs(l.crlf ? "\r\n" : "\n", f) >= 0;
  }
  ok = ok && fflush(f) == 0 && fsync(fileno(f)) == 0;
  ok = (fclose(f) == 0) && ok;
  ok = ok && !fault_now(kFaultRename) && rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) remove(temp.c_str());
  return ok;
}

// Line index range [begin, end) of the first section `name`, begin = its header.
template <class Lines>
bool find_section(const Lines& lines, std::string_view name, size_t& begin, size_t& end) {
  for (size_t i = 0; i < lines.size(); ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind != Parsed::kSection || !same_name(p.name, name)) continue;
    begin = i;
    end = i + 1;
    while (end < lines.size() && parse(lines[end].text).kind != Parsed::kSection) ++end;
    return true;
  }
  return false;
}

// Copies a list of names, each ended by a terminator, plus a final one; a list
// that does not fit is cut at a name's end the way Windows cuts it.
uint32_t copy_list(const std::vector<std::string>& names, char* out, uint32_t size) {
  if (size < 2) {
    if (size == 1) out[0] = '\0';
    return 0;
  }
  uint32_t used = 0;
  for (const std::string& n : names) {
    uint32_t room = size - 2 - used;  // leave the two closing terminators
    uint32_t take = n.size() < room ? uint32_t(n.size()) : room;
    memcpy(out + used, n.data(), take);
    used += take;
    out[used++] = '\0';
    if (take < n.size() || used >= size - 1) {
      out[size - 1] = '\0';
      return size - 2;
    }
  }
  out[used] = '\0';
  return used;
}

uint32_t copy_value(const std::string& value, char* out, uint32_t size) {
  uint32_t n = value.size() < size - 1 ? uint32_t(value.size()) : size - 1;
  memcpy(out, value.data(), n);
  out[n] = '\0';
  return n;
}

std::string strip_quotes(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
    return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

// The value of section/key, or nothing when the file, section or key is missing.
std::optional<std::string> lookup(const std::vector<FileText::View>& lines,
                                  std::string_view section, std::string_view key) {
  size_t begin, end;
  if (!find_section(lines, section, begin, end)) return std::nullopt;
  for (size_t i = begin + 1; i < end; ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind == Parsed::kKey && same_name(p.name, key)) {
      if (!p.has_value) return std::nullopt;
      return strip_quotes(p.value);
    }
  }
  return std::nullopt;
}

}  // namespace

PLATFORM_API uint32_t plat_profile_read(const char* section, const char* key, const char* fallback,
                                        char* out, uint32_t size, const char* path) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (!path) return 0;
  FileText file;
  bool loaded = load(path, file) == Loaded::kOk;
  const std::vector<FileText::View>& lines = file.lines;

  if (!section) {  // the names of all sections
    std::vector<std::string> names;
    for (const FileText::View& l : lines) {
      Parsed p = parse(l.text);
      if (p.kind == Parsed::kSection) names.emplace_back(p.name);
    }
    return copy_list(names, out, size);
  }
  if (!key) {  // the keys of the first section of that name
    std::vector<std::string> names;
    size_t begin, end;
    if (loaded && find_section(lines, trim(section), begin, end)) {
      for (size_t i = begin + 1; i < end; ++i) {
        Parsed p = parse(lines[i].text);
        if (p.kind == Parsed::kKey) names.emplace_back(p.name);
      }
    }
    return copy_list(names, out, size);
  }

  std::optional<std::string> value;
  if (loaded) value = lookup(lines, trim(section), trim(key));
  if (!value) {
    // Windows drops the default's trailing blanks.
    std::string d = fallback ? fallback : "";
    while (!d.empty() && d.back() == ' ') d.pop_back();
    value = d;
  }
  return copy_value(*value, out, size);
}

PLATFORM_API int32_t plat_profile_read_int(const char* section, const char* key, int32_t fallback,
                                           const char* path) {
  if (!section || !key) return fallback;
  char text[64];
  if (plat_profile_read(section, key, "", text, sizeof text, path) == 0) return fallback;
  // Decimal digits after an optional sign, up to the first other character; no
  // digits give 0. Wraps like a 32-bit accumulator rather than saturating.
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + uint32_t(*p++ - '0');
  return int32_t(negative ? 0u - v : v);
}

PLATFORM_API int plat_profile_write(const char* section, const char* key, const char* value,
                                    const char* path) {
  if (!section || !path) return 0;
  std::lock_guard<std::recursive_mutex> g(lock());  // one writer at a time
  FileText file;
  bool bom = false;
  if (load(path, file, &bom) == Loaded::kFailed) return 0;
  std::vector<Line> lines;
  lines.reserve(file.lines.size() + 3);
  for (const FileText::View& l : file.lines) lines.push_back({std::string(l.text), l.crlf});
  const std::string want_section(trim(section));
  size_t begin = 0, end = 0;
  bool have_section = find_section(lines, want_section, begin, end);

  if (!key) {  // removes the section
    if (!have_section) return 1;
    lines.erase(lines.begin() + long(begin), lines.begin() + long(end));
    return save(path, lines, bom) ? 1 : 0;
  }
  const std::string want_key(trim(key));
  size_t key_line = 0;
  bool have_key = false;
  if (have_section) {
    for (size_t i = begin + 1; i < end && !have_key; ++i) {
      Parsed p = parse(lines[i].text);
      if (p.kind == Parsed::kKey && same_name(p.name, want_key)) {
        key_line = i;
        have_key = true;
      }
    }
  }
  if (!value) {  // removes the key
    if (!have_key) return 1;
    lines.erase(lines.begin() + long(key_line));
    return save(path, lines, bom) ? 1 : 0;
  }

  Line entry{want_key + "=" + value, true};
  if (have_key) {
    entry.text = std::string(parse(lines[key_line].text).name) + "=" + value;
    entry.crlf = lines[key_line].crlf;
    lines[key_line] = entry;
  } else if (have_section) {
    size_t at = end;  // after the section's last non-blank line
    while (at > begin + 1 && trim(lines[at - 1].text).empty()) --at;
    lines.insert(lines.begin() + long(at), entry);
  } else {
    if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back({"", true});
    lines.push_back({"[" + want_section + "]", true});
    lines.push_back(entry);
  }
  return save(path, lines, bom) ? 1 : 0;
}

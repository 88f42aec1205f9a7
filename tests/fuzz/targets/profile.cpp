// A profile file as the platform reads and writes it. The first NUL-ended part
// of an input names what is read and written, the rest is the file: any file
// must read without fault, and a write of a plain value must read back as
// written without changing what another key of the file reads.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Names and values the round trip can promise to keep: no brackets, equals
// signs, quotes, line ends or blanks at the ends, which a profile file reads
// differently from how they were written.
bool plain(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '.' || c == '-'))
      return false;
  return true;
}

std::vector<std::string> lines_of(const std::string& head) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= head.size() && out.size() < 5) {
    size_t end = head.find('\n', start);
    if (end == std::string::npos) end = head.size();
    out.push_back(head.substr(start, end - start));
    start = end + 1;
  }
  while (out.size() < 5) out.emplace_back();
  return out;
}

std::string read(const char* section, const char* key, const std::string& path, uint32_t size) {
  std::vector<char> out(size + 1, '\x7f');
  uint32_t n = plat_profile_read(section, key, "fallback", out.data(), size, path.c_str());
  fuzz::require(out[size] == '\x7f', "a read stays inside its buffer");
  if (size == 0) {
    fuzz::require(n == 0, "a read into no room reports nothing");
    return std::string();
  }
  fuzz::require(n < size, "a read reports at most the room less its terminator");
  if (section && key) fuzz::require(out[n] == '\0', "a value read is terminated");
  return std::string(out.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Split in = fuzz::split_at_nul(data, size);
  std::vector<std::string> names = lines_of(in.head);
  const std::string& section = names[0];
  const std::string& key = names[1];
  const std::string& value = names[2];
  const std::string& other = names[3];
  const std::string path = fuzz::input_file("profile.ini", in.body, in.body_size);

  // Every kind of read, with room to spare and with too little.
  for (uint32_t room : {0u, 1u, 2u, 7u, 300u}) {
    read(nullptr, nullptr, path, room);
    read(section.c_str(), nullptr, path, room);
    read(section.c_str(), key.c_str(), path, room);
  }
  plat_profile_read_int(section.c_str(), key.c_str(), -5, path.c_str());

  if (plain(section) && plain(key) && plain(value)) {
    const bool other_is_key = plain(other) && strcasecmp(other.c_str(), key.c_str()) != 0;
    std::string before = other_is_key ? read(section.c_str(), other.c_str(), path, 300) : "";
    fuzz::require(
        plat_profile_write(section.c_str(), key.c_str(), value.c_str(), path.c_str()) == 1,
        "a write to a writable file succeeds");
    fuzz::require(read(section.c_str(), key.c_str(), path, 300) == value,
                  "a value written reads back as written");
    if (other_is_key)
      fuzz::require(read(section.c_str(), other.c_str(), path, 300) == before,
                    "a write changes no other key");
    fuzz::require(plat_profile_write(section.c_str(), key.c_str(), nullptr, path.c_str()) == 1,
                  "a removal succeeds");
  }
  return 0;
}

/*
 * Finds the names of the imported DLLs in the bytes of a Windows image without loading it. The
 * headers give the import table's relative address and the place of the section table, the section
 * table turns relative addresses into file offsets, and each descriptor at the resulting offset
 * leads to one name. Reads are checked against the file's size, so a damaged table ends the walk
 * with the names found so far. read_headers has to succeed first, because file_offset matches no
 * section until the section table has been stored.
 */
#include "host/loader/pe_imports.h"

#include <cstring>

namespace bench {
namespace {

// Offsets of the image format that the import table is reached through.
constexpr size_t kNewHeaderPointer = 0x3C;
constexpr size_t kSectionCount = 6;         // from the "PE\0\0" signature
constexpr size_t kOptionalHeaderSize = 20;  // from the signature
constexpr size_t kOptionalHeader = 24;      // from the signature
constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
// Counted from the start of the optional header. Both positions lie 16 bytes later in the 64-bit
// form, whose fields before them are wider.
constexpr size_t kDirectoryCount32 = 92, kDirectories32 = 96;
constexpr size_t kDirectoryCount64 = 108, kDirectories64 = 112;
constexpr uint32_t kImportDirectory = 1;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDescriptorSize = 20;
constexpr size_t kDescriptorName = 12;
constexpr size_t kDescriptorThunks = 16;
// Bounds that no real image comes near, so a looping table still ends.
constexpr size_t kMostDescriptors = 4096;
constexpr size_t kLongestName = 260;

// A view of the caller's bytes, not a copy, so they must outlive it.
class Image {
 public:
  Image(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool u16(size_t at, uint16_t* out) const {
    // Testing at first keeps the subtraction from wrapping: with size 10, at 9 leaves 1 byte and
    // fails.
    if (!data_ || at > size_ || size_ - at < 2) return false;
    *out = uint16_t(data_[at] | data_[at + 1] << 8);
    return true;
  }
  bool u32(size_t at, uint32_t* out) const {
    if (!data_ || at > size_ || size_ - at < 4) return false;
    std::memcpy(out, data_ + at, 4);  // both targets are little-endian
    return true;
  }

  // The file offset of a relative virtual address, through the section
  // whose raw data holds it.
  bool file_offset(uint32_t rva, size_t* out) const {
    for (uint32_t i = 0; i < sections_; ++i) {
      size_t header = section_table_ + i * kSectionHeaderSize;
      uint32_t virtual_size = 0, address = 0, raw_size = 0, raw = 0;
      if (!u32(header + 8, &virtual_size) || !u32(header + 12, &address) ||
          !u32(header + 16, &raw_size) || !u32(header + 20, &raw))
        return false;
      // The larger size decides which section owns the address. With address 0x1000, raw offset
      // 0x400 and raw size 0x200, rva 0x1010 gives file offset 0x410; an rva owned only through
      // the virtual size has no bytes in the file and fails below.
      uint32_t extent = virtual_size > raw_size ? virtual_size : raw_size;
      if (rva < address || rva - address >= extent) continue;
      uint32_t inside = rva - address;
      if (inside >= raw_size || raw > size_ || size_ - raw <= inside) return false;
      *out = size_t(raw) + inside;
      return true;
    }
    return false;
  }

  bool read_headers(uint32_t* import_rva) {
    uint16_t mz = 0;
    uint32_t pe = 0, signature = 0;
    if (!u16(0, &mz) || mz != 0x5A4D || !u32(kNewHeaderPointer, &pe)) return false;
    if (!u32(pe, &signature) || signature != 0x00004550) return false;
    uint16_t sections = 0, optional_size = 0, magic = 0;
    if (!u16(size_t(pe) + kSectionCount, &sections) ||
        !u16(size_t(pe) + kOptionalHeaderSize, &optional_size))
      return false;
    size_t optional = size_t(pe) + kOptionalHeader;
    if (!u16(optional, &magic)) return false;
    size_t count_at, directories;
    if (magic == kMagic32) {
      count_at = kDirectoryCount32;
      directories = kDirectories32;
    } else if (magic == kMagic64) {
      count_at = kDirectoryCount64;
      directories = kDirectories64;
    } else {
      return false;
    }
    uint32_t count = 0;
    if (!u32(optional + count_at, &count) || count <= kImportDirectory) return false;
    size_t entry = directories + kImportDirectory * 8;
    // The import entry starts at 96 + 8 = 104 in a 32-bit header and at 120 in a 64-bit one, and
    // must lie within the optional header's declared size.
    if (entry + 8 > optional_size || !u32(optional + entry, import_rva)) return false;
    sections_ = sections;
    section_table_ = optional + optional_size;
    return true;
  }

  // Fails on an empty name, a control character, or no terminator within 260 bytes.
  bool name_at(uint32_t rva, std::string* out) const {
    size_t at = 0;
    if (!file_offset(rva, &at)) return false;
    out->clear();
    for (size_t i = 0; i < kLongestName && at + i < size_; ++i) {
      char c = char(data_[at + i]);
      if (c == 0) return !out->empty();
      if (static_cast<unsigned char>(c) < 0x20) return false;
      out->push_back(c);
    }
    return false;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  uint32_t sections_ = 0;
  size_t section_table_ = 0;
};

}  // namespace

std::vector<std::string> pe_imported_dlls(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  Image image(data, size);
  uint32_t import_rva = 0;
  // A zero address means that the image imports nothing.
  if (!image.read_headers(&import_rva) || import_rva == 0) return names;
  size_t table = 0;
  if (!image.file_offset(import_rva, &table)) return names;
  for (size_t i = 0; i < kMostDescriptors; ++i) {
    size_t descriptor = table + i * kDescriptorSize;
    uint32_t name_rva = 0, thunks = 0;
    if (!image.u32(descriptor + kDescriptorName, &name_rva) ||
        !image.u32(descriptor + kDescriptorThunks, &thunks))
      break;
    if (name_rva == 0 && thunks == 0) break;  // the all-zero entry that ends the table
    std::string name;
    if (!image.name_at(name_rva, &name)) break;
    names.push_back(name);
  }
  return names;
}

}  // namespace bench

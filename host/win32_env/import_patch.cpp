/*
 * Redirects a loaded module's calls by overwriting slots in its import address table, and lists
 * the DLLs it imports from. Both public functions fill an Image through open_image, then let
 * for_each_descriptor call back once per imported DLL. Table and string reads go through Image,
 * which answers null for an RVA outside the image, so a null result ends or skips that part of the
 * walk. Nothing is kept between calls.
 */
#include "host/win32_env/import_patch.h"

#include <cstring>

namespace bench::win32 {

namespace {

// The parts of a loaded image that the import walk reads, with every RVA
// checked against the image size: a damaged header gives no patch, not a fault.
struct Image {
  uint8_t* base = nullptr;
  DWORD size = 0;
  const IMAGE_DATA_DIRECTORY* imports = nullptr;

  template <typename T>
  T* at(DWORD rva, DWORD count = 1) const {
    // Dividing the remaining bytes avoids the overflow that count * sizeof(T) could have. With
    // size 0x1000, rva 0xFF0 and an 8-byte T, 16 bytes remain, so count 2 passes and 3 fails.
    if (rva == 0 || rva >= size || count > (size - rva) / sizeof(T)) return nullptr;
    return reinterpret_cast<T*>(base + rva);
  }
  const char* string_at(DWORD rva) const {
    if (rva == 0 || rva >= size) return nullptr;
    auto* s = reinterpret_cast<const char*>(base + rva);
    // The terminator must lie inside the image, so callers can use strcmp or build a std::string
    // without reading past its end.
    return memchr(s, 0, size - rva) ? s : nullptr;
  }
};

bool open_image(HMODULE module, Image& image) {
  if (!module) return false;
  auto* base = reinterpret_cast<uint8_t*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // SizeOfImage is not known until the NT headers are found, so this offset gets a fixed limit
  // instead.
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 0x10000)
    return false;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // The magic must match this build's bitness, because the optional header is read with this
  // build's layout. The directory count is checked before the import slot is indexed.
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
      nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
    return false;
  image.base = base;
  image.size = nt->OptionalHeader.SizeOfImage;
  image.imports = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  return true;
}

template <typename Visit>
void for_each_descriptor(const Image& image, Visit visit) {
  if (image.imports->VirtualAddress == 0) return;
  DWORD count = image.imports->Size / sizeof(IMAGE_IMPORT_DESCRIPTOR);
  auto* d = image.at<IMAGE_IMPORT_DESCRIPTOR>(image.imports->VirtualAddress, count);
  if (!d) return;
  // A zero Name ends the table; the count from the directory size is the backstop when that
  // terminator is absent.
  for (DWORD i = 0; i < count && d[i].Name != 0; ++i) visit(d[i]);
}

bool write_entry(IMAGE_THUNK_DATA* entry, void* value) {
  DWORD old = 0;
  // The table may sit in a read-only page, so it is opened for one write and then given its old
  // protection back. If that is refused, the entry stays untouched and is not counted.
  if (!VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &old)) return false;
  entry->u1.Function = reinterpret_cast<ULONG_PTR>(value);
  DWORD ignored = 0;
  VirtualProtect(entry, sizeof(*entry), old, &ignored);
  FlushInstructionCache(GetCurrentProcess(), entry, sizeof(*entry));
  return true;
}

}  // namespace

int patch_imports(HMODULE module, const std::vector<ImportHook>& hooks) {
  Image image;
  if (!open_image(module, image)) return -1;
  int replaced = 0;
  for_each_descriptor(image, [&](const IMAGE_IMPORT_DESCRIPTOR& d) {
    auto* iat = image.at<IMAGE_THUNK_DATA>(d.FirstThunk);
    // Without a lookup table (a bound image) the names are gone: the
    // addresses alone still tell which entries to replace.
    auto* names = image.at<IMAGE_THUNK_DATA>(d.OriginalFirstThunk);
    if (!iat) return;
    // The RVA is checked again for each entry, since a table without a zero terminator could run
    // to the end of the image.
    for (DWORD i = 0; image.at<IMAGE_THUNK_DATA>(d.FirstThunk + i * sizeof(IMAGE_THUNK_DATA));
         ++i) {
      IMAGE_THUNK_DATA* entry = iat + i;
      if (entry->u1.Function == 0) break;
      const char* name = nullptr;
      if (names) {
        auto* lookup =
            image.at<IMAGE_THUNK_DATA>(d.OriginalFirstThunk + i * sizeof(IMAGE_THUNK_DATA));
        if (!lookup || lookup->u1.AddressOfData == 0) break;
        // An import by name is a 16-bit hint followed by the name.
        if (!IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
          name = image.string_at(DWORD(lookup->u1.AddressOfData) + 2);
      }
      for (const ImportHook& h : hooks) {
        auto current = reinterpret_cast<void*>(entry->u1.Function);
        // Finding any listed hook already in place ends the search, so patching a module twice
        // does not count or rewrite its entries.
        if (current == h.hook) break;  // patched before
        bool named = name && std::strcmp(name, h.name) == 0;
        // The address comparison also covers imports by ordinal, where name stays null.
        if (named || (h.real && current == h.real)) {
          if (write_entry(entry, h.hook)) ++replaced;
          break;
        }
      }
    }
  });
  return replaced;
}

std::vector<std::string> imported_dll_names(HMODULE module) {
  std::vector<std::string> out;
  Image image;
  if (!open_image(module, image)) return out;
  for_each_descriptor(image, [&](const IMAGE_IMPORT_DESCRIPTOR& d) {
    if (const char* name = image.string_at(d.Name)) out.emplace_back(name);
  });
  return out;
}

}  // namespace bench::win32

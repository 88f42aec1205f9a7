#include "host/loader/module.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/render/render.h"

#if defined(_WIN32)
#include <windows.h>

#include <fstream>

#include "host/loader/pe_imports.h"
#else
#include <dlfcn.h>
#include <strings.h>

#include "platform/resource_table.h"
#endif

namespace bench {
namespace {

// The other build's module, for a message that says which bench to use: a
// module file is a Windows DLL (PE, "MZ") or a Linux shared object (ELF).
// When `path` is missing, its twin of the other build beside it counts too.
std::string other_build_hint(const std::string& path) {
  namespace fs = std::filesystem;
  auto starts = [](const fs::path& p, const char* magic, size_t n) {
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return false;
    char head[4] = {};
    size_t got = std::fread(head, 1, n, f);
    std::fclose(f);
    return got == n && std::memcmp(head, magic, n) == 0;
  };
  std::error_code ec;
  fs::path p = path;
#if defined(_WIN32)
  const char* other = ".so";
  const char* magic =
      "\x7f"
      "ELF";
  size_t magic_size = 4;
  const char* hint = "a Linux module: run the Linux bench (build/linux/out/gauge-bench) on it";
#else
  const char* other = ".dll";
  const char* magic = "MZ";
  size_t magic_size = 2;
  const char* hint =
      "a Windows DLL: run the Windows bench (gauge-bench.exe under Wine, docs/wine.md) on it";
#endif
  if (fs::is_regular_file(p, ec))
    return starts(p, magic, magic_size) ? std::string("; it is ") + hint : "";
  fs::path twin = p;
  twin.replace_extension(other);
  if (fs::is_regular_file(twin, ec) && starts(twin, magic, magic_size))
    return "; " + twin.filename().string() + " is there, " + hint;
  return "";
}

#if defined(_WIN32)
// The DLLs that the image at `path` imports and that the loader's search
// cannot find, looked for the way the loader looks for them.
std::string missing_imports(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // No gauge module comes near this; a larger file is not read whole.
  constexpr std::streamsize kMostBytes = std::streamsize(64) << 20;
  std::vector<uint8_t> bytes;
  if (in.seekg(0, std::ios::end)) {
    std::streamsize size = in.tellg();
    if (size > 0 && size <= kMostBytes && in.seekg(0)) {
      bytes.resize(size_t(size));
      if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    }
  }
  std::string missing;
  for (const std::string& dll : pe_imported_dlls(bytes.data(), bytes.size())) {
    HMODULE found = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (found) {
      FreeLibrary(found);
      continue;
    }
    missing += (missing.empty() ? "" : ", ") + dll;
  }
  return missing;
}

// A plain LoadLibraryA, as the simulator loads a gauge: the module's imports
// are looked for in the program's folder, the system folders, the working
// folder and PATH, never in the module's own folder, so a DLL installed in
// the wrong place fails here as it fails there.
void* os_open(const std::string& path, std::string* error) {
  HMODULE h = LoadLibraryA(path.c_str());
  if (!h) {
    DWORD code = GetLastError();
    *error =
        "cannot load " + path + " (error " + std::to_string(code) + ")" + other_build_hint(path);
    std::error_code ec;
    if (code == ERROR_MOD_NOT_FOUND && std::filesystem::is_regular_file(path, ec)) {
      std::string missing = missing_imports(path);
      if (!missing.empty())
        *error += ": it imports " + missing +
                  ", not found in the program's folder, the system folders, the working "
                  "folder or PATH";
    }
  }
  return reinterpret_cast<void*>(h);
}
void* os_symbol(void* h, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(h), name));
}
void os_close(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
#else
void* os_open(const std::string& path, std::string* error) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown error") + other_build_hint(path);
  }
  return h;
}
void* os_symbol(void* h, const char* name) { return dlsym(h, name); }
void os_close(void* h) { dlclose(h); }
#endif

}  // namespace

std::string ModuleFile::file_name(const std::string& module) {
#if defined(_WIN32)
  return module + ".dll";
#else
  return module + ".so";
#endif
}

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  void* handle = os_open(path, error);
  if (!handle) return nullptr;
  std::unique_ptr<ModuleFile> m(new ModuleFile);
  m->handle_ = handle;
  m->name_ = std::filesystem::path(path).stem().string();
  m->linkage_ = static_cast<gf::LinkageHead*>(os_symbol(handle, "Linkage"));
  m->import_table_ = static_cast<gf::ImportTableRecord*>(os_symbol(handle, "ImportTable"));
  if (!m->linkage_ || !m->import_table_) {
    *error = path + " exports no " + (m->linkage_ ? "ImportTable" : "Linkage");
    return nullptr;
  }
  return m;
}

ModuleFile::~ModuleFile() {
  // The decoded pictures go before the library whose resources they came from.
  bitmaps_.reset();
  if (handle_) os_close(handle_);
}

render::BitmapCache& ModuleFile::bitmaps() {
  if (!bitmaps_)
    bitmaps_ = std::make_unique<render::BitmapCache>([this](uint32_t id) {
      render::BitmapCache::Bytes b;
      uint32_t size = 0;
      if (resource("BITMAP", id, &b.data, &size)) b.size = size;
      return b;
    });
  return *bitmaps_;
}

bool ModuleFile::resource(const char* type, uint32_t id, const void** data, uint32_t* size) const {
  *data = nullptr;
  *size = 0;
  if (!handle_ || !type) return false;
#if defined(_WIN32)
  HMODULE h = static_cast<HMODULE>(handle_);
  LPCSTR rtype = _stricmp(type, "BITMAP") == 0 ? RT_BITMAP : type;
  HRSRC found = FindResourceA(h, MAKEINTRESOURCEA(id), rtype);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(h, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;
  *data = bytes;
  *size = SizeofResource(h, found);
  return true;
#else
  auto* table = static_cast<const gauge_resource*>(dlsym(handle_, GAUGE_RESOURCE_TABLE_SYMBOL));
  // A table without its end entry stops at a generous bound.
  for (int i = 0; table && i < 1 << 20 && table[i].type; ++i) {
    if (table[i].id != id || strcasecmp(table[i].type, type) != 0 || !table[i].data) continue;
    *data = table[i].data;
    *size = table[i].size;
    return true;
  }
  return false;
#endif
}

std::vector<gf::GaugeHeader*> ModuleFile::gauges() const {
  std::vector<gf::GaugeHeader*> out;
  if (!linkage_) return out;
  for (int i = 0; i < 4096 && linkage_->gauges[i]; ++i) out.push_back(linkage_->gauges[i]);
  return out;
}

}  // namespace bench

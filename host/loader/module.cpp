#include "host/loader/module.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace bench {
namespace {

#if defined(_WIN32)
void* os_open(const std::string& path, std::string* error) {
  HMODULE h = LoadLibraryA(path.c_str());
  if (!h) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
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
    *error = "cannot load " + path + ": " + (why ? why : "unknown error");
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
  if (handle_) os_close(handle_);
}

std::vector<gf::GaugeHeader*> ModuleFile::gauges() const {
  std::vector<gf::GaugeHeader*> out;
  if (!linkage_) return out;
  for (int i = 0; i < 4096 && linkage_->gauges[i]; ++i) out.push_back(linkage_->gauges[i]);
  return out;
}

}  // namespace bench

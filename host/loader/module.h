// One loaded gauge module file and the records the host reads from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"

namespace bench {

namespace render {
class BitmapCache;
}

class ModuleFile {
 public:
  // Loads the library; null with `error` set when it does not load or lacks
  // the exported Linkage and ImportTable.
  static std::unique_ptr<ModuleFile> open(const std::string& path, std::string* error);
  ~ModuleFile();  // unloads; the caller has called the deinit routine
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  // The OS handle: the dlopen handle on Linux, the HMODULE on Windows. It is
  // also the resource handle passed with service 2.
  void* handle() const { return handle_; }
  uint32_t resource_handle() const { return uint32_t(reinterpret_cast<uintptr_t>(handle_)); }

  gf::LinkageHead* linkage() const { return linkage_; }
  gf::ImportTableRecord* import_table() const { return import_table_; }

  // The gauge table in Linkage order (read up to its null end, at most 4096).
  std::vector<gf::GaugeHeader*> gauges() const;

  // A resource of the module ("BITMAP", "WAVE") by integer id: a Windows
  // resource of the DLL, or an entry of a Linux module's exported resource
  // table. The bytes stay valid while the module is loaded.
  bool resource(const char* type, uint32_t id, const void** data, uint32_t* size) const;

  // The module's BITMAP resources, each decoded at its first use and kept
  // while the module is loaded (they never change), for every picture and
  // size the bench takes of its gauges.
  render::BitmapCache& bitmaps();

  // Module name: file name without folder and extension.
  const std::string& name() const { return name_; }

  // File name of a module for this platform ("mh409core.so" / "mh409core.dll").
  static std::string file_name(const std::string& module);

 private:
  ModuleFile() = default;
  void* handle_ = nullptr;
  gf::LinkageHead* linkage_ = nullptr;
  gf::ImportTableRecord* import_table_ = nullptr;
  std::string name_;
  std::unique_ptr<render::BitmapCache> bitmaps_;
};

}  // namespace bench

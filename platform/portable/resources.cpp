// Module resources of the Linux modules: the table each module exports (see
// platform/resource_table.h), found through the module's dlopen handle.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include "platform/portable/control.h"
#include "platform/portable/state.h"

using namespace portable;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// A dlopen handle is the object's link map; only a handle of a loaded object
// may go to dlsym, which would follow any other value into the void.
bool loaded_object(void* handle) {
  void* self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
  link_map* map = nullptr;
  if (!self) return false;
  bool mapped = dlinfo(self, RTLD_DI_LINKMAP, &map) == 0;
  dlclose(self);
  if (!mapped) return false;
  while (map && map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next)
    if (map == handle) return true;
  return false;
}

const gauge_resource* table_of(uint32_t module_handle) {
  auto it = state().registered_tables.find(module_handle);
  if (it != state().registered_tables.end()) return it->second;
  void* handle = reinterpret_cast<void*>(uintptr_t(module_handle));
  if (!loaded_object(handle)) return nullptr;
  return static_cast<const gauge_resource*>(dlsym(handle, GAUGE_RESOURCE_TABLE_SYMBOL));
}

}  // namespace

PLATFORM_API int plat_resource_find(uint32_t module_handle, const char* type, uint32_t id,
                                    const void** data, uint32_t* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!module_handle || !type || !data || !size) return 0;
  Guard g(lock());
  const gauge_resource* table = table_of(module_handle);
  if (!table) return 0;
  for (const gauge_resource* r = table; r->type; ++r) {
    if (r->id != id || strcasecmp(r->type, type) != 0) continue;
    if (!r->data) return 0;
    *data = r->data;
    *size = r->size;
    // Remembered so that a sound made from this data can be named after it.
    state().resource_ids[r->data] = id;
    return 1;
  }
  return 0;
}

PLATFORM_API void platctl_register_resources(uint32_t module_handle, const gauge_resource* table) {
  Guard g(lock());
  if (table) {
    state().registered_tables[module_handle] = table;
  } else {
    state().registered_tables.erase(module_handle);
  }
}

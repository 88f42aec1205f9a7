// The resources of a Linux module: what a Windows module keeps in its
// resource section, the Linux build keeps in one exported table.
//
// A module defines `gauge_resource_table` (default visibility, C linkage),
// ended by an entry whose type is null. The bench passes the module's dlopen
// handle as the module's resource handle; plat_resource_find looks the table
// up by that handle. Types compare without case, as on Windows; ids are
// integers only.
//
// "WAVE" entries hold a whole RIFF file. "BITMAP" entries hold what a Windows
// bitmap resource holds: a .bmp file without its 14-byte file header, that is
// the info header, the colour table and the pixels.
#pragma once

#include <cstdint>

struct gauge_resource {
  const char* type;
  uint32_t id;
  const void* data;
  uint32_t size;
};

#define GAUGE_RESOURCE_TABLE_SYMBOL "gauge_resource_table"

// Declares the table with the linkage and visibility the lookup needs.
#define GAUGE_RESOURCE_TABLE \
  extern "C" __attribute__((visibility("default"))) const gauge_resource gauge_resource_table[]

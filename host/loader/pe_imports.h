// The DLL names in a Windows image file's import table, read from the file's
// bytes. When a module does not load because a DLL it imports is missing,
// the loader's error number says only that something was not found; these
// names let the bench say what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The imported DLLs in import-table order, as the file spells them. Anything
// that is not a well-formed 32- or 64-bit image (a damaged or cut file, a
// table that points outside the file, a name without its end) gives what was
// read up to the fault, never a read outside `data`.
std::vector<std::string> pe_imported_dlls(const uint8_t* data, size_t size);

}  // namespace bench

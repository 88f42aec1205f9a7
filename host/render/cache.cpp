/*
 * Hands out decoded bitmaps by numeric id, decoding on the first request and answering later ones
 * from a map. On a miss the loader supplies raw bytes, which decode_bmp turns into an image at
 * once. The factories differ only in the loader they build: over a folder of files, a resource
 * table or, on Windows, a module's resources.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "host/render/render.h"
#include "platform/resource_table.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace bench::render {

BitmapCache::BitmapCache(Loader loader) : loader_(std::move(loader)) {}

const Image* BitmapCache::get(uint32_t id) {
  auto it = decoded_.find(id);
  if (it == decoded_.end()) {
    Image image;
    if (loader_) {
      const Bytes bytes = loader_(id);
      if (bytes.data && bytes.size) image = decode_bmp(bytes.data, bytes.size);
    }
    // Failures are stored too, as an empty image, so a missing or undecodable id is not loaded
    // again and keeps giving null.
    it = decoded_.emplace(id, std::move(image)).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

BitmapCache BitmapCache::from_folder(const std::string& folder) {
  // The generator's names: "<id>_<word>.bmp"; plain "<id>.bmp" too.
  auto files = std::make_shared<std::map<uint32_t, std::filesystem::path>>();
  // With the error code an unreadable folder ends the loop instead of throwing, leaving whatever
  // was found so far.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".bmp") continue;
    const std::string stem = it->path().stem().string();
    char* end = nullptr;
    const unsigned long id = std::strtoul(stem.c_str(), &end, 10);
    // "12_dial" and "12" give id 12; "12dial" and "dial" are skipped.
    if (end == stem.c_str() || (*end != '\0' && *end != '_') || id > 0xFFFF) continue;
    // emplace keeps the first path met when two files share an id.
    files->emplace(uint32_t(id), it->path());
  }
  // Held by the loader so the returned bytes outlive the call; the next load overwrites them.
  auto buffer = std::make_shared<std::vector<unsigned char>>();
  return BitmapCache([files, buffer](uint32_t id) -> Bytes {
    auto f = files->find(id);
    if (f == files->end()) return {};
    std::ifstream in(f->second, std::ios::binary);
    // A file that does not open leaves the buffer empty, which get() treats as no bitmap.
    buffer->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return {buffer->data(), buffer->size()};
  });
}

BitmapCache BitmapCache::from_resource_table(const void* table) {
  const auto* entries = static_cast<const gauge_resource*>(table);
  // Only the pointer is captured, so the table must outlive the cache.
  return BitmapCache([entries](uint32_t id) -> Bytes {
    // Ended by a null type; types compare without case, as on Windows.
    for (const gauge_resource* r = entries; r && r->type; ++r) {
      if (r->id != id) continue;
      const char* t = r->type;
      const char* want = "BITMAP";
      while (*t && *want && (*t | 0x20) == (*want | 0x20)) ++t, ++want;
      // Both strings must end together, so a type such as "BITMAPS" does not match.
      if (!*t && !*want) return {r->data, r->size};
    }
    return {};
  });
}

#if defined(_WIN32)
BitmapCache BitmapCache::from_module_resources(void* module) {
  const HMODULE handle = static_cast<HMODULE>(module);
  return BitmapCache([handle](uint32_t id) -> Bytes {
    // MAKEINTRESOURCEA keeps only 16 bits, so a larger id would otherwise wrap onto another
    // resource.
    if (!handle || id > 0xFFFF) return {};
    HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(handle, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // The bytes belong to the module, which must stay loaded while they are read; nothing is freed
    // here.
    return {data, data ? size_t(SizeofResource(handle, found)) : 0};
  });
}
#endif

}  // namespace bench::render

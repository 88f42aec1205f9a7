// The generated bitmaps of the gauges, as files and as the module's
// resources hold them: each reads back, at the size its gauge's elements are
// laid out for, and the plates that only hold a gauge's place are all black
// (transparent).
//
//   bitmap_asset_tests MODULE MANIFEST ASSET_DIR
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/render/render.h"

namespace {

std::string g_module, g_manifest, g_asset_dir;

// Wine reads Unix paths from the Z: drive.
std::string native_path(std::string path) {
#if defined(_WIN32)
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
  return path;
}

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(native_path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<uint32_t, std::string> manifest_files() {
  std::map<uint32_t, std::string> files;
  std::ifstream manifest(native_path(g_manifest));
  std::string line;
  while (std::getline(manifest, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string type, file;
    uint32_t id = 0;
    in >> type >> id >> file;
    EXPECT_EQ(type, "BITMAP") << line;
    EXPECT_TRUE(files.emplace(id, g_asset_dir + "/" + file).second) << "twice: " << id;
  }
  return files;
}

struct Expected {
  int width, height;
  bool blank;            // all black: the gauge's own plate is the panel behind it
  bool overlay = false;  // drawn over a painted plate, which must still show
};

// Every bitmap of the engine controls, the view switching gauges and the
// navigation indicators.
std::map<uint32_t, Expected> expected() {
  std::map<uint32_t, Expected> e = {
      {4096, {68, 83, false}},  {4208, {75, 77, false}},  {4193, {75, 77, false}},
      {4192, {75, 77, false}},  {4656, {45, 70, true}},   {4624, {45, 70, false}},
      {4640, {45, 70, false}},  {4688, {85, 120, true}},  {5728, {46, 117, true}},
      {5744, {7, 11, false}},   {5712, {39, 48, false}},  {5696, {35, 38, false}},
      {5680, {46, 117, false}}, {5664, {46, 117, false}}, {4944, {180, 73, true}},
      {4992, {45, 46, false}},  {4976, {45, 46, false}},  {4960, {46, 50, false}},
      {5504, {37, 103, true}},  {5520, {8, 9, false}},    {22560, {123, 97, false}},
      {5760, {100, 100, true}},
  };
  for (uint32_t id = 4128; id <= 4133; ++id) e[id] = {68, 83, false, true};
  e[4192].overlay = e[4193].overlay = true;
  for (uint32_t id = 4672; id <= 4676; ++id) e[id] = {85, 120, false};
  for (uint32_t id = 5632; id <= 5635; ++id) e[id] = {15, 100, false};
  // The navigation indicators: the course card and the pointers turn over
  // their faces, which must show around them; the knock-out plates are the
  // blank face of the panel itself.
  std::map<uint32_t, Expected> nav = {
      {6400, {180, 181, false}},       {16528, {180, 181, false}},
      {6448, {20, 12, false}},         {6512, {149, 149, false, true}},
      {6432, {92, 5, false}},          {6480, {78, 5, false}},
      {6288, {13, 111, false, true}},  {6528, {180, 181, false}},
      {16768, {200, 200, false}},      {16672, {149, 149, false}},
      {16704, {21, 105, false, true}}, {21040, {13, 27, false, true}},
      {16752, {200, 200, false}},      {16944, {130, 138, false}},
      {16960, {93, 100, false}},       {16976, {131, 132, false}},
      {16992, {131, 133, false}},      {17008, {126, 136, false}},
  };
  e.insert(nav.begin(), nav.end());
  for (uint32_t id = 6496; id <= 6498; ++id) e[id] = {20, 27, false};
  for (uint32_t i = 0; i < 8; ++i) {
    e[6464 + i] = {i % 2 ? 33 : 34, 35, false};
    e[16720 + i] = {i % 2 ? 35 : 36, 40, false};
  }
  return e;
}

TEST(GeneratedBitmaps, EveryGaugeBitmapIsThereAtItsSize) {
  const std::map<uint32_t, std::string> files = manifest_files();
  ASSERT_FALSE(files.empty()) << g_manifest;
  for (const auto& [id, want] : expected()) {
    SCOPED_TRACE(testing::Message() << "bitmap " << id);
    auto f = files.find(id);
    ASSERT_NE(f, files.end()) << "not generated";
    const std::vector<unsigned char> bytes = read_file(f->second);
    const bench::render::Image image = bench::render::decode_bmp(bytes.data(), bytes.size());
    ASSERT_EQ(image.width(), want.width);
    ASSERT_EQ(image.height(), want.height);
    // What a BITMAP resource holds, the file without its header, reads the same.
    ASSERT_GT(bytes.size(), 14u);
    const bench::render::Image resource =
        bench::render::decode_bmp(bytes.data() + 14, bytes.size() - 14);
    EXPECT_TRUE(resource.pixels() == image.pixels());
    size_t painted = 0;
    for (const auto& p : image.pixels()) painted += !bench::render::is_transparent_colour(p);
    if (want.blank) {
      EXPECT_EQ(painted, 0u);
    } else {
      EXPECT_GT(painted, 20u) << "hardly anything to see";
    }
    if (want.overlay) {
      EXPECT_LT(painted, image.pixels().size() / 2) << "hides its plate";
    }
  }
}

TEST(ModuleResources, HoldEveryGaugeBitmapAsGenerated) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryExA(native_path(g_module).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module) << g_module;
  bench::render::BitmapCache resources = bench::render::BitmapCache::from_module_resources(module);
#else
  void* module = dlopen(g_module.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(module) << dlerror();
  const void* table = dlsym(module, "gauge_resource_table");
  ASSERT_TRUE(table);
  bench::render::BitmapCache resources = bench::render::BitmapCache::from_resource_table(table);
#endif
  const std::map<uint32_t, std::string> files = manifest_files();
  for (const auto& [id, want] : expected()) {
    SCOPED_TRACE(testing::Message() << "bitmap " << id);
    const bench::render::Image* image = resources.get(id);
    ASSERT_TRUE(image) << "not in the module";
    EXPECT_EQ(image->width(), want.width);
    EXPECT_EQ(image->height(), want.height);
    auto f = files.find(id);
    ASSERT_NE(f, files.end());
    const std::vector<unsigned char> bytes = read_file(f->second);
    EXPECT_TRUE(bench::render::decode_bmp(bytes.data(), bytes.size()).pixels() == image->pixels());
  }
  EXPECT_EQ(resources.get(1), nullptr) << "no such bitmap";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MODULE MANIFEST ASSET_DIR\n", argv[0]);
    return 2;
  }
  g_module = argv[1];
  g_manifest = argv[2];
  g_asset_dir = argv[3];
  return RUN_ALL_TESTS();
}

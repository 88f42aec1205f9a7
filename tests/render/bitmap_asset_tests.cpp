// The generated bitmaps of the gauges as the modules' resources hold them:
// each reads back, at the size its gauge's elements are laid out for, and the
// plates that only hold a gauge's place are all black (transparent).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/render/render.h"

namespace {

std::string g_manifest, g_asset_dir;

struct Expected {
  int width, height;
  bool blank;  // all black: the gauge's own plate is the panel behind it
  bool overlay = false;  // drawn over a painted plate, which must still show
};

// Every bitmap of the engine controls and the view switching gauges.
std::map<uint32_t, Expected> expected() {
  std::map<uint32_t, Expected> e = {
      {4096, {68, 83, false}},   {4208, {75, 77, false}},   {4193, {75, 77, false}},
      {4192, {75, 77, false}},   {4656, {45, 70, true}},    {4624, {45, 70, false}},
      {4640, {45, 70, false}},   {4688, {85, 120, true}},   {5728, {46, 117, true}},
      {5744, {7, 11, false}},    {5712, {39, 48, false}},   {5696, {35, 38, false}},
      {5680, {46, 117, false}},  {5664, {46, 117, false}},  {4944, {180, 73, true}},
      {4992, {45, 46, false}},   {4976, {45, 46, false}},   {4960, {46, 50, false}},
      {5504, {37, 103, true}},   {5520, {8, 9, false}},     {22560, {123, 97, false}},
      {5760, {100, 100, true}},
  };
  for (uint32_t id = 4128; id <= 4133; ++id) e[id] = {68, 83, false, true};
  e[4192].overlay = e[4193].overlay = true;
  for (uint32_t id = 4672; id <= 4676; ++id) e[id] = {85, 120, false};
  for (uint32_t id = 5632; id <= 5635; ++id) e[id] = {15, 100, false};
  return e;
}

TEST(GeneratedBitmaps, EveryGaugeBitmapIsThereAtItsSize) {
  std::ifstream manifest(g_manifest);
  ASSERT_TRUE(manifest) << g_manifest;
  std::map<uint32_t, std::string> files;
  std::string line;
  while (std::getline(manifest, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string type, file;
    uint32_t id = 0;
    in >> type >> id >> file;
    ASSERT_EQ(type, "BITMAP") << line;
    EXPECT_TRUE(files.emplace(id, g_asset_dir + "/" + file).second) << "twice: " << id;
  }
  for (const auto& [id, want] : expected()) {
    SCOPED_TRACE(testing::Message() << "bitmap " << id);
    auto f = files.find(id);
    ASSERT_NE(f, files.end()) << "not generated";
    std::ifstream in(f->second, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const bench::render::Image image = bench::render::decode_bmp(bytes.data(), bytes.size());
    ASSERT_EQ(image.width(), want.width);
    ASSERT_EQ(image.height(), want.height);
    // What a BITMAP resource holds, the file without its header, reads the same.
    ASSERT_GT(bytes.size(), 14u);
    const bench::render::Image resource = bench::render::decode_bmp(bytes.data() + 14, bytes.size() - 14);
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

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MANIFEST ASSET_DIR\n", argv[0]);
    return 2;
  }
  g_manifest = argv[1];
  g_asset_dir = argv[2];
  return RUN_ALL_TESTS();
}

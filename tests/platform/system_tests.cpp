// Resources, process path, windows, keyboard and files, against both backends.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "resource_fixture.h"
#include "support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include "platform/portable/control.h"
#endif

using namespace platform_test;

namespace {

// The resource handle a host would pass for the test module.
uint32_t test_module_handle() {
#ifdef _WIN32
  // The null name asks for the running executable, so on Windows the tests look up resources
  // linked into the test program itself.
  return uint32_t(uintptr_t(GetModuleHandleA(nullptr)));
#else
  // Static, so the module is loaded once, on the first call, and stays loaded for later callers;
  // nothing here closes it.
  static void* module = dlopen(PLATFORM_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(module, nullptr) << dlerror();
  return uint32_t(uintptr_t(module));
#endif
}

// Type and id must match in the same entry: "WAVE" with kBitmapId fails although each half occurs
// in the table.
TEST(ResourceTest, FindsResourcesByTypeWithoutCaseAndById) {
  const uint32_t module = test_module_handle();
  ASSERT_NE(module, 0u);
  struct {
    const char* type;
    uint32_t id;
    // Null marks a case that must not be found; its size is then 0.
    const uint8_t* want;
    uint32_t size;
  } cases[] = {
      {"WAVE", kWaveId, kWaveResource, sizeof kWaveResource},
      {"wave", kWaveId, kWaveResource, sizeof kWaveResource},
      {"Bitmap", kBitmapId, kBitmapResource, sizeof kBitmapResource},
      {"WAVE", kBitmapId, nullptr, 0},
      {"BITMAP", kWaveId, nullptr, 0},
      {"WAVE", 1, nullptr, 0},
      {"SOUND", kWaveId, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    // Both outputs start with values that no right answer leaves, so a miss passes only if the
    // call itself writes null and 0.
    const void* data = &c;
    uint32_t size = 99;
    int found = plat_resource_find(module, c.type, c.id, &data, &size);
    EXPECT_EQ(found, c.want ? 1 : 0);
    // Stops the test on a wrong size, because memcmp below would otherwise read past the expected
    // bytes.
    ASSERT_EQ(size, c.size);
    if (c.want) {
      EXPECT_EQ(memcmp(data, c.want, size), 0);
    } else {
      EXPECT_EQ(data, nullptr);
    }
  }
  const void* data;
  uint32_t size;
  EXPECT_EQ(plat_resource_find(0, "WAVE", kWaveId, &data, &size), 0);
  EXPECT_EQ(plat_resource_find(module, nullptr, kWaveId, &data, &size), 0);
}

// The result is the length without the terminator, and 0 when the path does not fit.
TEST(ProcessTest, PathIsTheExecutableAndACutPathIsNone) {
  char path[1024];
  uint32_t n = plat_process_path(path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(n, strlen(path));
  EXPECT_NE(std::string(path).find("platform_tests"), std::string::npos);
  // Four bytes cannot hold the path; the old text shows whether the call really empties the
  // buffer.
  char small[4] = "xyz";
  EXPECT_EQ(plat_process_path(small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(plat_process_path(nullptr, 10), 0u);
}

// A window the lookups can find: a real one on Windows, the bench's on Linux.
void* make_window(const char* class_name, const char* title, void* parent) {
#ifdef _WIN32
  // The result of registering is not checked: without a usable class CreateWindowA returns null,
  // which the caller tests.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassA(&wc);
  return CreateWindowA(class_name, title, parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10,
                       static_cast<HWND>(parent), nullptr, wc.hInstance, nullptr);
#else
  return platctl_add_window(class_name, title, parent);
#endif
}

TEST(WindowTest, FindsWindowsByClassAndTitleIgnoringCase) {
  // Only this first window may be missing, which skips the test; once it exists, a missing child
  // is a failure.
  void* main = make_window("PlatTestMain", "Microsoft Flight Simulator 2000", nullptr);
  if (!main) GTEST_SKIP() << "no windows without a display";
  void* child = make_window("PlatTestChild", "", main);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(plat_find_window("plattestmain"), main);
  // A null class leaves the title alone to decide.
  EXPECT_EQ(plat_find_window_titled(nullptr, "microsoft flight simulator 2000"), main);
  EXPECT_EQ(plat_find_window_titled("PlatTestMain", "Microsoft Flight Simulator 2000"), main);
  EXPECT_EQ(plat_find_window_titled("PlatTestMain", "Other"), nullptr);
  EXPECT_EQ(plat_find_window("PlatTestChild"), nullptr);  // not top-level
  EXPECT_EQ(plat_find_child_window(main, "plattestchild"), child);
}

TEST(WindowTest, UnknownClassesAndNullParentsFindNothing) {
  EXPECT_EQ(plat_find_window("NoSuchClass_5e1f"), nullptr);
  EXPECT_EQ(plat_find_window_titled(nullptr, "No such title 5e1f"), nullptr);
  // Win32's own FindWindowEx takes a null parent as the desktop; this call must find nothing
  // instead.
  EXPECT_EQ(plat_find_child_window(nullptr, "Button"), nullptr);
}

// The valid keys are 0 to 255, so -1 and 256 are the nearest values outside.
TEST(InputTest, KeysOutsideTheTableAreUp) {
  EXPECT_EQ(plat_key_down(-1), 0);
  EXPECT_EQ(plat_key_down(256), 0);
}

// On Linux a backslash is an ordinary character in a file name, so the first check passes only if
// the call translates separators.
TEST(FileTest, ExistenceFollowsModulePaths) {
  // The folder is emptied first, so files left by an earlier run cannot change the answers.
  auto dir = scratch_folder("files");
  std::filesystem::create_directories(dir / "gauges" / "TR_GX55");
  write_file(dir / "gauges" / "TR_GX55" / "pullup.wav", "RIFF");
  EXPECT_EQ(plat_file_exists(module_path(dir, "\\gauges\\TR_GX55\\pullup.wav").c_str()), 1);
  // The folder exists and only the file is absent, so 0 must come from the last part of the path.
  EXPECT_EQ(plat_file_exists(module_path(dir, "\\gauges\\TR_GX55\\terrain.wav").c_str()), 0);
  EXPECT_EQ(plat_file_exists(""), 0);
  EXPECT_EQ(plat_file_exists(nullptr), 0);
}

}  // namespace

// The import table as the loader's error report reads it: images built here
// byte by byte, well-formed and damaged, and on Windows the real DLLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/loader/pe_imports.h"

#if defined(_WIN32)
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "host/loader/module.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Where the parts of a built image lie, so a case can spoil one of them.
struct Layout {
  size_t pe = 0x80;             // the "PE\0\0" signature
  size_t optional = 0x80 + 24;  // the optional header
  size_t import_entry = 0;      // the import directory's RVA field
  size_t section = 0;           // the one section header
  size_t raw = 0x200;           // the section's bytes in the file
  uint32_t rva = 0x1000;        // ... and in memory
  size_t descriptors = 0;       // file offset of the first import descriptor
  size_t names = 0;             // file offset of the first DLL name
};

// A one-section image whose import table names `dlls`.
Bytes make_image(const std::vector<std::string>& dlls, bool pe64 = false, Layout* out = nullptr) {
  Layout l;
  uint16_t optional_size = pe64 ? 240 : 224;
  Bytes b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  put32(b, 0x3C, uint32_t(l.pe));
  std::memcpy(&b[l.pe], "PE\0\0", 4);
  put16(b, l.pe + 4, pe64 ? 0x8664 : 0x14C);
  put16(b, l.pe + 6, 1);
  put16(b, l.pe + 20, optional_size);
  put16(b, l.optional, pe64 ? 0x20B : 0x10B);
  put32(b, l.optional + (pe64 ? 108 : 92), 16);
  l.import_entry = l.optional + (pe64 ? 112 : 96) + 8;
  l.section = l.optional + optional_size;
  std::memcpy(&b[l.section], ".idata\0\0", 8);
  put32(b, l.section + 8, 0x200);   // virtual size
  put32(b, l.section + 12, l.rva);  // virtual address
  put32(b, l.section + 16, 0x200);  // raw size
  put32(b, l.section + 20, uint32_t(l.raw));
  // Descriptors first (one per DLL and the zero end), then the names.
  l.descriptors = l.raw;
  l.names = l.raw + (dlls.size() + 1) * 20;
  size_t name_at = l.names;
  for (size_t i = 0; i < dlls.size(); ++i) {
    size_t d = l.descriptors + i * 20;
    put32(b, d + 12, uint32_t(l.rva + (name_at - l.raw)));
    put32(b, d + 16, uint32_t(l.rva + 0x1F0));  // first thunk: any non-zero RVA
    std::memcpy(&b[name_at], dlls[i].c_str(), dlls[i].size() + 1);
    name_at += dlls[i].size() + 1;
  }
  put32(b, l.import_entry, l.rva);
  if (out) *out = l;
  return b;
}

std::vector<std::string> imports(const Bytes& b) {
  return bench::pe_imported_dlls(b.data(), b.size());
}

const std::vector<std::string> kDlls = {"KERNEL32.dll", "K409QR2.dll", "msvcrt.dll"};

TEST(PeImports, ReadsTheNamesOfBothImageKinds) {
  EXPECT_EQ(imports(make_image(kDlls)), kDlls);
  EXPECT_EQ(imports(make_image(kDlls, true)), kDlls);
  EXPECT_TRUE(imports(make_image({})).empty());
}

TEST(PeImports, DamagedImagesGiveWhatWasReadUpToTheFault) {
  Layout l;
  make_image(kDlls, false, &l);
  struct Case {
    const char* what;
    void (*spoil)(Bytes&, const Layout&);
    std::vector<std::string> expected;
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {"not MZ", [](Bytes& b, const Layout&) { b[0] = 'X'; }, none},
      {"no PE signature", [](Bytes& b, const Layout& l) { b[l.pe] = 'X'; }, none},
      {"header pointer past the end", [](Bytes& b, const Layout&) { put32(b, 0x3C, 0xFFFFFFF0u); },
       none},
      {"unknown optional header", [](Bytes& b, const Layout& l) { put16(b, l.optional, 0x107); },
       none},
      {"no import directory in the count",
       [](Bytes& b, const Layout& l) { put32(b, l.optional + 92, 1); }, none},
      {"optional header too small for the directory",
       [](Bytes& b, const Layout& l) { put16(b, l.pe + 20, 100); }, none},
      {"no import table", [](Bytes& b, const Layout& l) { put32(b, l.import_entry, 0); }, none},
      {"table outside every section",
       [](Bytes& b, const Layout& l) { put32(b, l.import_entry, 0x90000); }, none},
      {"section's bytes past the end of the file",
       [](Bytes& b, const Layout& l) { put32(b, l.section + 20, 0x7FFFFFF0u); }, none},
      {"a huge section count over a short table",
       [](Bytes& b, const Layout& l) {
         put16(b, l.pe + 6, 0xFFFF);
         put32(b, l.section + 12, 0x50000);  // the first section no longer holds the table
       },
       none},
      {"second name outside the section",
       [](Bytes& b, const Layout& l) { put32(b, l.descriptors + 20 + 12, 0x70000); },
       {"KERNEL32.dll"}},
      {"second name empty",
       [](Bytes& b, const Layout& l) {
         uint32_t rva = 0;
         std::memcpy(&rva, &b[l.descriptors + 20 + 12], 4);
         b[l.raw + (rva - l.rva)] = 0;
       },
       {"KERNEL32.dll"}},
      {"a control character in a name", [](Bytes& b, const Layout& l) { b[l.names + 2] = '\n'; },
       none},
      {"no end entry: the descriptors run into the names",
       [](Bytes& b, const Layout& l) { put32(b, l.descriptors + 3 * 20 + 16, 0x1234); }, kDlls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = make_image(kDlls);
    c.spoil(b, l);
    EXPECT_EQ(imports(b), c.expected);
  }
}

TEST(PeImports, EveryCutOfAnImageReadsInsideItsBytes) {
  // Each cut copy lives in a buffer of its own size, so the sanitizer run
  // sees any read past the end.
  Bytes whole = make_image(kDlls);
  for (size_t n = 0; n <= whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
    std::vector<std::string> got = bench::pe_imported_dlls(n ? cut.data() : nullptr, n);
    ASSERT_LE(got.size(), kDlls.size()) << n;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kDlls[i]) << n;
  }
  EXPECT_TRUE(bench::pe_imported_dlls(nullptr, 1000).empty());
}

TEST(PeImports, AnUnendedNameIsNotTaken) {
  Layout l;
  Bytes b = make_image({"KERNEL32.dll"}, false, &l);
  // The name runs to the file's end without its NUL.
  b.resize(l.names + 8);
  EXPECT_TRUE(imports(b).empty());
  // A name longer than any path is refused, NUL or not.
  Bytes long_name = make_image({std::string(300, 'A')});
  EXPECT_TRUE(imports(long_name).empty());
}

#if defined(_WIN32)
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(PeImportsOfRealDlls, TheNavigatorImportsTheKeyboardLibrary) {
  std::vector<std::string> names = imports(read_file(NAVIGATOR_DLL));
  EXPECT_NE(std::find(names.begin(), names.end(), "K409QR2.dll"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "KERNEL32.dll"), names.end());
}

// The probe and the DLL it imports lie in one folder; this program lies in
// another, so the import is next to the DLL that needs it and nowhere the
// loader looks.
TEST(ModuleLoad, AMissingImportIsNamed) {
  std::string error;
  EXPECT_EQ(bench::ModuleFile::open(LOADER_PROBE, &error), nullptr);
  EXPECT_NE(error.find("(error 126)"), std::string::npos) << error;
  EXPECT_NE(error.find("it imports loader_probe_dep.dll, not found"), std::string::npos) << error;
  // The system's own DLLs are found, so they are not named.
  EXPECT_EQ(error.find("KERNEL32"), std::string::npos) << error;
}

TEST(ModuleLoad, TheWorkingFolderIsSearched) {
  // The working folder is on the loader's path: from the probe's folder the
  // import is found, and the probe then fails only for what a gauge module
  // must export.
  char before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(LOADER_PROBE_DIR));
  std::string error;
  std::unique_ptr<bench::ModuleFile> m = bench::ModuleFile::open(LOADER_PROBE, &error);
  SetCurrentDirectoryA(before);
  EXPECT_EQ(m, nullptr);
  EXPECT_NE(error.find("exports no Linkage"), std::string::npos) << error;
}

TEST(ModuleLoad, AMissingFileIsNotReportedAsAMissingImport) {
  std::string error;
  EXPECT_EQ(bench::ModuleFile::open(std::string(LOADER_PROBE_DIR) + "/absent.dll", &error),
            nullptr);
  EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
  EXPECT_EQ(error.find("it imports"), std::string::npos) << error;
}
#endif

}  // namespace

// K409QR2 on the portable backend: keys typed into the simulator's main
// window while the hook is on reach the registered handlers and the entry
// block, and nothing does once it is off.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "k409qr2/k409qr2.h"
#include "platform/portable/control.h"
#include "platform/portable/host_link_control.h"

namespace {

struct Call {
  int slot;
  uint32_t flags;
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

template <int Slot>
uint32_t GAUGE_CALL handler(gf::MousePosition* at, uint32_t flags) {
  EXPECT_NE(at, nullptr);
  calls.push_back({Slot, flags});
  return 0;
}

gf::MouseHandler handlers[4] = {handler<0>, handler<1>, handler<2>, handler<3>};

class K409QR2Test : public testing::Test {
 protected:
  void SetUp() override {
    platctl_reset();
    platctl_set_process_path("/sim/FS2002.exe");
    calls.clear();
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.text, "A____", 6);
    entry.dto_entry = 1;
    ASSERT_EQ(RegisterVars(3, handlers, &entry.dto_entry), 1);
  }
  void TearDown() override { fnK409QR2(); }
  std::string text() const { return std::string(entry.text, strnlen(entry.text, 8)); }
  k409qr2::EntryView entry;
};

}  // namespace

TEST_F(K409QR2Test, NoMainWindowNoHook) {
  EXPECT_EQ(StartSubclassWinProc(), 0);
  platctl_add_window("SOMETHING", "", nullptr);
  EXPECT_EQ(StartSubclassWinProc(), 0);
  EXPECT_EQ(platctl_type_char('K'), 0);
  EXPECT_EQ(text(), "A____");
}

TEST_F(K409QR2Test, TheMainWindowFollowsTheExecutable) {
  platctl_set_process_path("/sim/CFS2.exe");
  platctl_add_window("FS98MAIN", "", nullptr);
  EXPECT_EQ(StartSubclassWinProc(), 0);
  void* cfs = platctl_add_window("MSCFSMAIN", "", nullptr);
  EXPECT_EQ(StartSubclassWinProc(), 1);
  EXPECT_EQ(platctl_key_listener_window(), cfs);
}

TEST_F(K409QR2Test, LettersAndDigitsFillTheEntryAndMarkTheLookup) {
  platctl_add_window("FS98MAIN", "", nullptr);
  ASSERT_EQ(StartSubclassWinProc(), 1);
  entry.dup_mode = 1;
  entry.dup_number = 3;
  for (char c : std::string("k1x")) EXPECT_EQ(platctl_type_char(c), 1);
  EXPECT_EQ(text(), "K1X__");
  EXPECT_EQ(entry.entry_pos, 3);
  EXPECT_EQ(entry.lookup_pending, 1);
  EXPECT_EQ(entry.dup_mode, 0);
  EXPECT_EQ(entry.dup_number, 1);
  EXPECT_EQ(entry.redraw_request, 1);
  // A new letter at an earlier position blanks what followed it.
  entry.entry_pos = 1;
  platctl_type_char('A');
  EXPECT_EQ(text(), "KA___");
  // The cursor stays on the last position.
  platctl_type_char('B');
  platctl_type_char('C');
  platctl_type_char('D');
  platctl_type_char('E');
  EXPECT_EQ(text(), "KABCE");
  EXPECT_EQ(entry.entry_pos, 4);
  // Punctuation is not the entry's.
  EXPECT_EQ(platctl_type_char('-'), 0);
  EXPECT_EQ(text(), "KABCE");
  EXPECT_TRUE(calls.empty());
}

// Whatever the navigator's block says, the library writes only inside the
// five characters.
TEST_F(K409QR2Test, AnEntryCursorOutOfRangeWritesInsideTheField) {
  platctl_add_window("FS98MAIN", "", nullptr);
  ASSERT_EQ(StartSubclassWinProc(), 1);
  entry.entry_pos = 1000;
  entry.match_count = 0x11111111;
  platctl_type_char('Q');
  EXPECT_EQ(text(), "A___Q");
  EXPECT_EQ(entry.match_count, 0x11111111);
  entry.entry_pos = -7;
  platctl_type_char('R');
  EXPECT_EQ(text(), "R____");
  EXPECT_EQ(entry.entry_pos, 1);
}

TEST_F(K409QR2Test, KeysReachTheirHandlers) {
  platctl_add_window("FS98MAIN", "", nullptr);
  ASSERT_EQ(StartSubclassWinProc(), 1);
  EXPECT_EQ(platctl_press_key(0x08), 1);  // backspace: outer knob backward
  EXPECT_EQ(platctl_press_key(0x09), 1);  // tab: outer knob forward
  EXPECT_EQ(platctl_press_key(0x0D), 1);  // enter: ENT
  EXPECT_EQ(platctl_press_key(0x21), 1);  // page up: zoom in
  EXPECT_EQ(platctl_press_key(0x22), 1);  // page down: zoom out
  EXPECT_EQ(platctl_press_key(0x70), 0);  // F1: nobody's
  const std::vector<Call> want = {
      {0, 0x20000000u}, {0, 0x80000000u}, {3, 0x20000000u}, {1, 0x20000000u}, {2, 0x20000000u}};
  EXPECT_EQ(calls, want);
}

TEST_F(K409QR2Test, LettersNeedAnOpenEntryButKeysDoNot) {
  platctl_add_window("FS98MAIN", "", nullptr);
  ASSERT_EQ(StartSubclassWinProc(), 1);
  entry.dto_entry = 0;
  EXPECT_EQ(platctl_type_char('K'), 0);
  EXPECT_EQ(text(), "A____");
  platctl_type_char('\r');
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(K409QR2Test, UnhookedNothingArrives) {
  platctl_add_window("FS98MAIN", "", nullptr);
  ASSERT_EQ(StartSubclassWinProc(), 1);
  EXPECT_EQ(StartSubclassWinProc(), 1);  // on already: stays on
  EXPECT_EQ(fnK409QR2(), 0);
  EXPECT_EQ(platctl_key_listener_window(), nullptr);
  EXPECT_EQ(platctl_type_char('K'), 0);
  EXPECT_EQ(platctl_press_key(0x0D), 0);
  EXPECT_EQ(text(), "A____");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(fnK409QR2(), 0);             // off twice is harmless
  EXPECT_EQ(StartSubclassWinProc(), 1);  // and on again
}

TEST_F(K409QR2Test, RegistrationIsRefusedForAnotherInterface) {
  EXPECT_EQ(RegisterVars(2, handlers, &entry.dto_entry), 0);
  EXPECT_EQ(RegisterVars(3, nullptr, &entry.dto_entry), 0);
  EXPECT_EQ(RegisterVars(3, handlers, nullptr), 0);
}

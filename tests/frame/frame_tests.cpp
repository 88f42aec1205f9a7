// The gauge framework seen from a module: element utilities, digit rebasing,
// the bounded text writer, the definition helpers and the standard routines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gauge_frame/define.h"

namespace {

double GAUGE_CALL picture_two(gf::Element*) { return 2.0; }
uint32_t GAUGE_CALL handler(gf::MousePosition*, uint32_t) { return 0; }
void GAUGE_CALL callback(gf::GaugeHeader*, int32_t, uint32_t) {}

// These elements are shared by the tests below and are not const, so a test that changes their
// flags must put them back, or the outcome of a later one depends on the order of the run.
gf::StaticImageElement first_background = gf::static_image(100, {}, 0x1);
gf::IconElement700 first_icon = gf::icon(200, 3, {5, 6}, 0x3, 132, 3, picture_two);
gf::SliderElement first_slider = gf::slider(300, {4, 0}, 0x3, {}, {329, 1.0, nullptr});
// Position matters here, as the entry tests read this list by index. The second parent opens
// inside the first, so the two parent_end entries close the inner one and then the outer one
// before list_end.
gf::MouseRect first_mouse[] = {
    gf::parent({}, 0xAB45),
    gf::child({0, 0, 68, 50}, 1, 0xA0210000, handler),
    gf::parent({0, 59, 68, 24}),
    gf::tooltip("Remove"),
    gf::event_child({0, 0, 68, 24}, 1, 0xA0000000, 65571),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};
// The order of the last three arguments is the order of the chain: the background is index 0, the
// icon 1 and the slider 2.
GAUGE_700(FIRST, 68, first_mouse, callback, first_background, first_icon, first_slider);

gf::StaticImageElement second_background = gf::static_image(400, {}, 0x1);
gf::MouseRect second_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
GAUGE_800(SECOND, 42, second_mouse, nullptr, second_background);

}  // namespace

// FIRST has to come before SECOND: the standard routines of both gauges hand the first element of
// the first gauge listed here to the services.
GAUGE_LINKAGE(0x800, gf::no_module_routine, gf::no_module_routine, &FIRST_gauge.head,
              &SECOND_gauge.head);

namespace {

gf::Element* first() { return gf::first_element(&FIRST_gauge.head); }

TEST(ElementUtilities, ChainIndexesFollowChildLists) {
  EXPECT_EQ(gf::element_at(first(), 0), &first_background.head);
  EXPECT_EQ(gf::element_at(first(), 1), &first_icon.head);
  EXPECT_EQ(gf::element_at(first(), 2), &first_slider.head);
  EXPECT_EQ(gf::element_at(first(), 3), nullptr);
  EXPECT_EQ(gf::element_at(first(), 99), nullptr);
  EXPECT_EQ(gf::element_at(nullptr, 0), nullptr);
  EXPECT_EQ(gf::element_at(nullptr, 2), nullptr);

  // Found in one walk, the same elements, null before and past the end.
  const gf::ChainElements<5> chain(first());
  // With room for five, n = 0 to 2 finds elements, 3 and 4 are slots past the chain's end, and 5
  // and 6 lie past the slots themselves. The case of -1 is kept apart so that element_at is not
  // asked for a negative index.
  for (int n = -1; n < 7; ++n) EXPECT_EQ(chain[n], n < 0 ? nullptr : gf::element_at(first(), n)) << n;
  EXPECT_EQ(gf::ChainElements<2>(nullptr)[1], nullptr);
}

TEST(ElementUtilities, HideAndShowTouchOnlyTheHiddenBit) {
  // Comparing the whole flag word, not just the hidden bit, shows that 0x3 survives the round trip
  // of hiding and showing.
  gf::hide_element(first(), 1);
  EXPECT_EQ(first_icon.head.image_flags, 0x3u | gf::kHiddenFlag);
  EXPECT_TRUE(gf::is_hidden(&first_icon.head));
  gf::show_element(first(), 1);
  EXPECT_EQ(first_icon.head.image_flags, 0x3u);

  // Past the end of the chain nothing changes anywhere.
  gf::hide_element(first(), 99);
  gf::hide_element(nullptr, 0);
  EXPECT_EQ(first_background.head.image_flags, 0x1u);
  EXPECT_EQ(first_icon.head.image_flags, 0x3u);
  EXPECT_EQ(first_slider.head.image_flags, 0x3u);

  const gf::ChainElements<4> chain(first());
  // A false condition hides the element, it does not merely leave it alone. The show call that
  // follows brings the shared slider back to 0x3.
  chain.show_if(2, false);
  EXPECT_EQ(first_slider.head.image_flags, 0x3u | gf::kHiddenFlag);
  chain.show(2);
  chain.hide(3);  // past the end: nothing
  chain.hide(-1);
  EXPECT_EQ(first_slider.head.image_flags, 0x3u);
  EXPECT_EQ(first_background.head.image_flags, 0x1u);
}

TEST(ElementUtilities, RebaseDigits) {
  // The digits of value read in base `from` are kept and put together again in base `to`. For
  // 0xFFFF from 8 to 16, the octal digits 177777 become 0x177777; from 2 to 16, sixteen binary
  // ones become sixteen hex ones, which just fill 64 bits.
  struct Case {
    uint64_t value;
    uint32_t from, to;
    uint64_t expected;
  } cases[] = {
      {0, 10, 16, 0},
      {12345, 10, 16, 0x12345},
      {0x1200, 16, 10, 1200},
      {0x12345, 16, 10, 12345},
      {7, 10, 16, 7},
      // Nine and more decimal digits stay exact in 64 bits.
      {123456789, 10, 16, 0x123456789ull},
      {9999999999ull, 10, 16, 0x9999999999ull},
      // Either side of the short form's edges: octal codes, 16-bit values.
      {0x7700, 16, 8, 07700},
      {07777, 8, 16, 0x7777},
      {0xFFFF, 16, 16, 0xFFFF},
      {0xFFFF, 8, 16, 0x177777},
      {0x10000, 8, 16, 0x200000},
      {0xFFFF, 2, 16, 0x1111111111111111ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gf::rebase_digits(c.value, c.from, c.to), c.expected)
        << c.value << " from base " << c.from;
  }
  // A frequency travels as the low 32 bits of its packed form.
  EXPECT_EQ(static_cast<uint32_t>(gf::rebase_digits(11850, 10, 16)), 0x11850u);
}

TEST(DefinitionHelpers, ChainRecordsOwnerAndHeaderFields) {
  EXPECT_EQ(FIRST_gauge.head.version, 700u);
  EXPECT_STREQ(FIRST_gauge.head.name, "FIRST");
  EXPECT_EQ(FIRST_gauge.head.width_mm, 68u);
  // The definition is given a width of 68 and no height, so the height stays 0.
  EXPECT_EQ(FIRST_gauge.head.height_mm, 0u);
  EXPECT_EQ(FIRST_gauge.head.mouse, first_mouse);
  EXPECT_EQ(FIRST_gauge.head.callback, callback);
  EXPECT_EQ(SECOND_gauge.head.version, 800u);
  EXPECT_EQ(SECOND_gauge.head.callback, nullptr);
  // The owner is checked on all three elements, since those below the first are reached only
  // through child lists and not from the header itself.
  for (gf::Element* e : {&first_background.head, &first_icon.head, &first_slider.head})
    EXPECT_EQ(e->gauge, &FIRST_gauge.head);
  EXPECT_EQ(FIRST_gauge.head.elements[1], nullptr);  // every list holds one element
  // The slider is last in the chain, so its null child list is what ends a walk.
  EXPECT_EQ(first_slider.head.children, nullptr);
  // Every header of the module shares one set of standard routines.
  EXPECT_EQ(FIRST_gauge.head.update, SECOND_gauge.head.update);
  EXPECT_EQ(FIRST_gauge.head.install, gf::standard_install);

  EXPECT_EQ(first_icon.head.kind, gf::kIcon);
  EXPECT_EQ(first_icon.pictures, 3u);
  EXPECT_EQ(first_icon.mode, 3u);
  EXPECT_EQ(first_icon.token.id, 132u);
  EXPECT_EQ(first_slider.y_token.id, 329u);
  EXPECT_EQ(first_slider.y_scale, 1.0);
}

// Nine entries, their third value rising from -2000 to 2000 in steps of 500; the needle test below
// expects this count.
gf::NonlinearityEntry vsi_table[] = {
    {148, 93, -2000, {}}, {127, 133, -1500, {}}, {77, 145, -1000, {}}, {37, 121, -500, {}},
    {23, 87, 0, {}},      {35, 51, 500, {}},     {76, 27, 1000, {}},   {127, 39, 1500, {}},
    {149, 78, 2000, {}},
};

TEST(DefinitionHelpers, NeedleTableCountComesFromTheArray) {
  // The table length is not passed: it is taken from the array type, so vsi_table must stay an
  // array here and not become a pointer. The last argument, 6, is the rate limit.
  gf::NeedleElement with_table =
      gf::needle(500, {80, 80}, {5, 3}, 0x1, 65, picture_two, vsi_table, 6);
  EXPECT_EQ(with_table.table, vsi_table);
  EXPECT_EQ(with_table.table_entries, 9u);
  EXPECT_EQ(with_table.rate_limit, 6);
  EXPECT_EQ(with_table.head.offset_x, 5);
  // Without a table the last argument is still the rate limit, and the count must be 0 to go with
  // the null table.
  gf::NeedleElement by_degrees = gf::needle(501, {80, 80}, {5, 3}, 0x1, 65, picture_two, 3);
  EXPECT_EQ(by_degrees.table, nullptr);
  EXPECT_EQ(by_degrees.table_entries, 0u);
  EXPECT_EQ(by_degrees.rate_limit, 3);
}

TEST(DefinitionHelpers, MouseListEntries) {
  EXPECT_EQ(first_mouse[0].kind, gf::kMouseParent);
  EXPECT_EQ(first_mouse[0].help_id, 0xAB45u);
  EXPECT_EQ(first_mouse[1].kind, gf::kMouseChild);
  EXPECT_EQ(first_mouse[1].event_mask, 0xA0210000u);
  EXPECT_EQ(first_mouse[1].handler, handler);
  EXPECT_EQ(first_mouse[3].kind, gf::kMouseTooltip);
  EXPECT_STREQ(first_mouse[3].tooltip, "Remove");
  // An event child carries a key event in place of a handler, so the handler has to be null.
  EXPECT_EQ(first_mouse[4].key_event, 65571u);
  EXPECT_EQ(first_mouse[4].handler, nullptr);
  const gf::MouseRect& end = first_mouse[7];
  EXPECT_EQ(end.kind, gf::kMouseEnd);
  EXPECT_EQ(end.cursor, -1);
  // The fields are joined with OR, so the result is 0 only when every one of them is 0.
  EXPECT_EQ(end.x | end.y | end.w | end.h | end.help_id | end.event_mask | end.key_event, 0u);
}

TEST(Linkage, ExportedTableInOrder) {
  EXPECT_EQ(Linkage.module_id, 0x13u);
  EXPECT_EQ(Linkage.version, 0x800u);
  EXPECT_EQ(Linkage.gauges[0], &FIRST_gauge.head);
  EXPECT_EQ(Linkage.gauges[1], &SECOND_gauge.head);
  // The null after the last gauge marks the end of the list.
  EXPECT_EQ(Linkage.gauges[2], nullptr);
  EXPECT_EQ(ImportTable.id, 0x0Fu);
}

TEST(WriteText, BoundedByTheElementsMaximumLength) {
  // The maximum length is 5, well below the 16 bytes of the buffer used here, so any cut comes
  // from the element's limit and not from the buffer's size.
  gf::StringElement s = gf::string_element({}, 40, 10, {0xFFFFFF, 0, 0}, gf::kArial, 0x25, 5,
                                           nullptr);
  EXPECT_STREQ(s.font_face, "ARIAL");
  EXPECT_EQ(s.head.bitmap, gf::kNoBitmap);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  s.text = buffer;
  // The pieces 1, 1, 8, ., 5 and 0 make 118.50. The return value is the 5 characters kept, where
  // snprintf would return the 6 it wanted.
  EXPECT_EQ(gf::write_text(&s, "1%d%d.%d%d", 1, 8, 5, 0), 5);
  EXPECT_STREQ(buffer, "118.5");  // 6 characters asked, 5 kept
  // A host value far outside its range cannot write past max_length + 1.
  std::memset(buffer, 'x', sizeof buffer);
  gf::write_text(&s, "%d", 2147483647);
  // Ten digits are cut to five, the terminator takes index 5, and the x at index 6 shows that
  // nothing was written after it.
  EXPECT_EQ(buffer[5], '\0');
  EXPECT_EQ(buffer[6], 'x');
  // No buffer yet: nothing is written.
  s.text = nullptr;
  EXPECT_EQ(gf::write_text(&s, "%s", "abc"), 0);
}

// Readouts fed a host value that is no number: dashes the field's width
// instead of what the C library would print, every other piece as printf has it.
TEST(WriteText, NonFiniteRealsShowAsDashesTheFieldsWidth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string got, want;
  };
  char buffer[64];
  // A limit of 40 leaves room for the longest line below, which has 34 characters, so no case is
  // cut.
  gf::StringElement s =
      gf::string_element({}, 40, 10, {0xFFFFFF, 0, 0}, gf::kArial, 0x25, 40, nullptr);
  s.text = buffer;
  // Returns a copy, because each call overwrites the same buffer while the case table is still
  // being filled.
  auto text = [&](auto... args) {
    gf::write_text(&s, args...);
    return std::string(buffer);
  };
  // The number of dashes is the width, whatever the precision or sign: %4.0f gives four, and %.1f,
  // which has no width, gives one. A starred width and precision must be taken from the arguments
  // before the value, or the 5 and 1 of the %*.*f case would be misread.
  const Case cases[] = {
      {text("%4.0f%s", nan, " RPM"), "---- RPM"},
      {text("%4.0f%s", -nan, " RPM"), "---- RPM"},
      {text("%s%3.0f", "KTS ", inf), "KTS ---"},
      {text("%3.0f%s", -inf, " C  "), "--- C  "},
      {text("%.1f", nan), "-"},
      {text("%-6.2f|", inf), "------|"},
      {text("%*.*f|", 5, 1, nan), "-----|"},
      // Finite values and the other conversions are untouched.
      {text("%4.0f%s", 2350.4, " RPM"), "2350 RPM"},
      {text("%+07.2f %e", -3.14159, 1e300), std::string("-003.14 1.000000e+300")},
      {text("%d %u %x %c %s %%", -7, 7u, 255, 'Z', "ok"), "-7 7 ff Z ok %"},
      {text("%ld %lld %5s|%-3d|", 123456789L, 1234567890123LL, "ab", 4),
       "123456789 1234567890123    ab|4  |"},
      {text("%*d|%.*f", 4, 12, 2, 2.5), "  12|2.50"},
      {text("%Lf|%hhd|%hd", 1.5L, 7, 300), "1.500000|7|300"},
      {text("%5.1Lf|", static_cast<long double>(nan)), "-----|"},
      // A length no printf knows stops the text there: nothing is read for it.
      {text("a%llldb", 1LL), "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Whole numbers and strings are written without printf; every field form a
// gauge could use must still come out as printf writes it, cut the same way.
TEST(WriteText, PlainPiecesAsPrintfWritesThem) {
  const char* flags[] = {"", "-", "0", "-0", "+", " ", "#", "0+"};
  const char* widths[] = {"", "1", "5", "12", "*"};
  const char* precisions[] = {"", ".0", ".3", ".*"};
  // INT_MIN, like LLONG_MIN below, has no positive counterpart in its own type, so a writer that
  // simply negates the value would fail on it.
  const int ints[] = {0, 1, -1, 42, -42, 255, INT_MAX, INT_MIN};
  const long long longs[] = {0, -7, 1234567890123LL, LLONG_MIN, LLONG_MAX};
  const char* texts[] = {"", "a", "hello world"};
  // 64 holds every result whole, 4 keeps three characters and the terminator, and 1 leaves room
  // for the terminator alone. In 4 bytes, |hello world| becomes |he.
  for (size_t size : {size_t(64), size_t(4), size_t(1)}) {
    char want[64], got[64];
    // snprintf sets the expected text for the same format, size and arguments. Filling got with x
    // first keeps a leftover of the previous format from passing as a result.
    auto same = [&](const std::string& format, auto... args) {
      std::snprintf(want, size, format.c_str(), args...);
      std::memset(got, 'x', sizeof got);
      gf::format_text(got, size, format.c_str(), args...);
      EXPECT_STREQ(got, want) << format << " in " << size;
    };
    for (const char* fl : flags)
      for (const char* w : widths)
        for (const char* p : precisions) {
          const std::string field = std::string("%") + fl + w + p;
          const bool star_w = *w == '*', star_p = std::strchr(p, '*') != nullptr;
          // Starred arguments go before the value, width first. A width of -7 means left-aligned
          // in 7, and a precision of -1 counts as none given, so the second call of a pair takes
          // other paths than the first.
          auto with_stars = [&](const std::string& format, auto value) {
            if (star_w && star_p) {
              same(format, 7, 2, value);
              same(format, -7, -1, value);
            } else if (star_w) {
              same(format, 7, value);
              same(format, -7, value);
            } else if (star_p) {
              same(format, 2, value);
            } else {
              same(format, value);
            }
          };
          // The flags 0, +, space and # have no defined effect on %s, so snprintf would be no
          // measure there. Only the empty flag and - are left for strings.
          if (!std::strchr(fl, '0') && !std::strchr(fl, '+') && !std::strchr(fl, ' ') &&
              !std::strchr(fl, '#'))
            for (const char* t : texts) with_stars("|" + field + "s|", t);
          for (char conv : {'d', 'i', 'u', 'x', 'X'}) {
            for (int v : ints) with_stars("<" + field + conv + ">", v);
            // Each argument's type has to match the length in the format, hence long long for ll
            // and the cast to long for l.
            for (long long v : longs) with_stars(field + "ll" + conv, v);
            for (int v : ints) with_stars(field + "l" + conv, long(v));
          }
        }
  }
}

// A services table that records which element each routine was given.
std::vector<std::pair<int, gf::Element*>> routine_calls;
// The number tells the routines apart in the record; the test itself compares only the elements.
void GAUGE_CALL rec_query(gf::Element* e) { routine_calls.push_back({0x60, e}); }
void GAUGE_CALL rec_install(gf::Element* e, uint32_t) { routine_calls.push_back({0x64, e}); }
void GAUGE_CALL rec_update(gf::Element* e) { routine_calls.push_back({0x6C, e}); }
void GAUGE_CALL rec_draw(gf::Element* e) { routine_calls.push_back({0x74, e}); }
std::vector<uint32_t> key_events;
// Each call adds two entries, the id and then the value, so one event makes the size 2.
uint32_t GAUGE_CALL rec_key(uint32_t id, uint32_t value) {
  key_events.push_back(id);
  key_events.push_back(value);
  return 0;
}

TEST(StandardRoutines, AlwaysPassTheFirstElementOfTheFirstGauge) {
  // The braces set every member to null, so kill stays without a service until someone fills it
  // in.
  gf::ServicesTable table{};
  table.query_elements = rec_query;
  table.install_elements = rec_install;
  table.update_elements = rec_update;
  table.draw_elements = rec_draw;
  table.send_key_event = rec_key;
  ImportTable.services = &table;
  // The host calls the routines of the second gauge; the first gauge's
  // first element is what reaches the services.
  SECOND_gauge.head.query();
  SECOND_gauge.head.install(7);
  SECOND_gauge.head.update();
  SECOND_gauge.head.draw();
  SECOND_gauge.head.kill();  // no kill service in this table: nothing happens
  // Four calls were recorded for five made, which shows that kill reached nothing. It also keeps
  // the loop below from passing on an empty list.
  ASSERT_EQ(routine_calls.size(), 4u);
  for (auto& call : routine_calls) EXPECT_EQ(call.second, &first_background.head);
  // The value is left out and arrives as 0.
  gf::send_key_event(65634);
  EXPECT_EQ(key_events, (std::vector<uint32_t>{65634, 0}));
  // The table is local to this test, so the global pointer must be cleared before it goes out of
  // scope.
  ImportTable.services = nullptr;
  gf::send_key_event(1, 2);  // no host: ignored
  EXPECT_EQ(key_events.size(), 2u);
}

}  // namespace

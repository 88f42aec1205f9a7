// The renderer against small synthetic gauges: what lands where, checked as
// geometric facts (which picture, which side of a box, which way a needle
// points), not as copied pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which brings the COM declarations the codec header needs.
#include <wincodec.h>
#else
#include <png.h>
#endif

#include "gauge_frame/define.h"
#include "host/render/render.h"
#include "host/render/text.h"

namespace render = bench::render;
using render::Image;
using render::Rgba;

namespace {

constexpr Rgba kGrey{100, 100, 100, 255};
constexpr Rgba kRed{220, 20, 20, 255};
constexpr Rgba kGreen{20, 200, 20, 255};
constexpr Rgba kBlue{20, 20, 220, 255};
constexpr Rgba kWhite{250, 250, 250, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

constexpr uint32_t kBackground = 100;

Image solid(int w, int h, Rgba c) { return Image(w, h, c); }

// A gauge under test: its bitmaps, its chain and the values of its frame.
struct Bench {
  std::map<uint32_t, Image> bitmaps;
  std::map<const gf::Element*, render::ElementValues> values;
  render::BitmapSource source = [this](uint32_t id) -> const Image* {
    auto it = bitmaps.find(id);
    return it == bitmaps.end() ? nullptr : &it->second;
  };
  render::Frame frame;
  Bench() {
    bitmaps[kBackground] = solid(40, 30, kGrey);
    frame.values = [this](const gf::Element& e) {
      auto it = values.find(&e);
      return it == values.end() ? render::ElementValues{} : it->second;
    };
  }
  void set(const gf::Element& e, double value) { values[&e].value = value; }
  Image draw(const gf::Element& first, double scale = 1.0,
             std::vector<render::DrawnElement>* drawn = nullptr) {
    return render::render_gauge(&first, source, frame, scale, drawn);
  }
};

// Links records into one chain like the definition helpers do.
template <typename... E>
struct Chain {
  gf::GaugeHeader header{};
  gf::Chain<sizeof...(E)> chain;
  explicit Chain(E&... e) : chain(header, e...) {}
};

TEST(Icon, DrawsThePictureTheValueChooses) {
  Bench bench;
  bench.bitmaps[10] = solid(4, 4, kRed);
  bench.bitmaps[11] = solid(4, 4, kGreen);
  bench.bitmaps[12] = solid(4, 4, kBlue);
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto icon = gf::icon(10, 3, {5, 6}, 0x3, 132, 3, nullptr);
  Chain<decltype(bg), decltype(icon)> gauge(bg, icon);

  const struct {
    double value;
    Rgba expected;
  } cases[] = {{0, kRed},
               {1, kGreen},
               {2, kBlue},
               {2.7, kBlue},
               // -1 is how a callback hides its picture; past the last picture
               // the last one stays (3 would be another element's bitmap).
               {-1, kGrey},
               {3, kBlue},
               {1e9, kBlue},
               {NAN, kGrey}};
  for (const auto& c : cases) {
    bench.set(icon.head, c.value);
    const Image out = bench.draw(bg.head);
    EXPECT_EQ(out.at(6, 7), c.expected) << "value " << c.value;
    EXPECT_EQ(out.at(4, 7), kGrey) << "left of the icon, value " << c.value;
    EXPECT_EQ(out.at(9, 7), kGrey) << "right of the icon, value " << c.value;
  }
}

TEST(Chain, HiddenElementIsSkippedAndTheChainGoesOn) {
  Bench bench;
  bench.bitmaps[10] = solid(10, 10, kRed);
  bench.bitmaps[20] = solid(4, 4, kBlue);
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto cover = gf::plain_icon(10, {0, 0}, 0x3);
  auto lamp = gf::plain_icon(20, {20, 20}, 0x3);
  Chain<decltype(bg), decltype(cover), decltype(lamp)> gauge(bg, cover, lamp);

  Image out = bench.draw(bg.head);
  EXPECT_EQ(out.at(5, 5), kRed);
  cover.head.image_flags |= gf::kHiddenFlag;  // as hide_element leaves it
  out = bench.draw(bg.head);
  EXPECT_EQ(out.at(5, 5), kGrey);
  EXPECT_EQ(out.at(21, 21), kBlue) << "the element after a hidden one is still drawn";
  cover.head.image_flags &= ~gf::kHiddenFlag;
  EXPECT_EQ(bench.draw(bg.head).at(5, 5), kRed);
}

TEST(Chain, BlackPixelsLetWhatIsBelowShowThrough) {
  Bench bench;
  // A ring: black in the middle and outside the square, red around it.
  Image ring(8, 8, kBlack);
  for (int y = 1; y < 7; ++y)
    for (int x = 1; x < 7; ++x)
      ring.at(x, y) = (x >= 3 && x < 5 && y >= 3 && y < 5) ? kBlack : kRed;
  bench.bitmaps[10] = ring;
  bench.bitmaps[11] = solid(40, 30, kBlack);  // an all-black plate, like the click spots
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto icon = gf::plain_icon(10, {10, 10}, 0x3);
  Chain<decltype(bg), decltype(icon)> gauge(bg, icon);

  const Image out = bench.draw(bg.head);
  EXPECT_EQ(out.at(11, 11), kRed);
  EXPECT_EQ(out.at(13, 13), kGrey) << "hole";
  EXPECT_EQ(out.at(10, 10), kGrey) << "black corner";

  // Over nothing at all, an all-black bitmap leaves the canvas transparent.
  auto plate = gf::static_image(11, {0, 0}, 0x1);
  Chain<decltype(plate)> spot(plate);
  const Image empty = bench.draw(plate.head);
  ASSERT_EQ(empty.width(), 40);
  for (const Rgba& p : empty.pixels()) ASSERT_EQ(p.a, 0);
}

// Fraction of the canvas pixels at distances 4..len-2 from the pivot along
// the direction `angle` (radians, clockwise from the +x axis) that are white.
double white_along(const Image& out, double px, double py, double angle, double len) {
  int white = 0, total = 0;
  for (double d = 4; d <= len - 2; d += 1) {
    const int x = int(std::floor(px + 0.5 + d * std::cos(angle)));
    const int y = int(std::floor(py + 0.5 + d * std::sin(angle)));
    if (x < 0 || y < 0 || x >= out.width() || y >= out.height()) continue;
    ++total;
    white += out.at(x, y) == kWhite;
  }
  return total ? double(white) / total : 0.0;
}

TEST(Needle, PointsThroughTheTablePointOfItsValue) {
  Bench bench;
  bench.bitmaps[kBackground] = solid(100, 100, kGrey);
  // A needle 3 px wide pointing right from its pivot pixel (2,1).
  Image needle(40, 3, kWhite);
  bench.bitmaps[30] = needle;
  // Uneven steps, like a real dial: a point per value, not an angle per value.
  static gf::NonlinearityEntry table[] = {
      {80, 50, 0, {}}, {71, 71, 10, {}}, {50, 85, 30, {}}, {20, 30, 60, {}}, {50, 12, 100, {}}};
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto hand = gf::needle(30, {50, 50}, {2, 1}, 0x3, 135, nullptr, table);
  Chain<decltype(bg), decltype(hand)> gauge(bg, hand);

  for (const auto& point : table) {
    bench.set(hand.head, point.value);
    const Image out = bench.draw(bg.head);
    const double toward = std::atan2(point.y - 50.0, point.x - 50.0);
    EXPECT_GT(white_along(out, 50, 50, toward, 36), 0.9) << "value " << point.value;
    EXPECT_LT(white_along(out, 50, 50, toward + 3.14159265 / 2, 36), 0.2)
        << "value " << point.value;
    EXPECT_LT(white_along(out, 50, 50, toward + 3.14159265, 36), 0.2) << "value " << point.value;
  }

  // Between two points the needle turns by the share of the value: 20 lies
  // halfway from 10 (down-right) to 30 (straight down).
  bench.set(hand.head, 20);
  const double a10 = std::atan2(21.0, 21.0), a30 = std::atan2(35.0, 0.0);
  EXPECT_GT(white_along(bench.draw(bg.head), 50, 50, (a10 + a30) / 2, 36), 0.9);

  // Beyond the table it stays at the end.
  bench.set(hand.head, -500);
  EXPECT_GT(white_along(bench.draw(bg.head), 50, 50, 0.0, 36), 0.9);
  bench.set(hand.head, 1e9);
  EXPECT_GT(white_along(bench.draw(bg.head), 50, 50, -3.14159265 / 2, 36), 0.9);
}

TEST(Needle, TwoPointsSpanningMostOfATurnGoTheWayOfTheDial) {
  Bench bench;
  bench.bitmaps[kBackground] = solid(100, 100, kGrey);
  bench.bitmaps[30] = Image(40, 3, kWhite);
  // An altimeter's hundreds pointer: 0 at the top, 900 at 324 degrees
  // clockwise; 450 lies halfway round, at 162 degrees, not in the 36-degree
  // gap between the two points.
  static gf::NonlinearityEntry table[] = {{50, 10, 0, {}}, {26, 18, 900, {}}};
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto hand = gf::needle(30, {50, 50}, {2, 1}, 0x3, 74, nullptr, table);
  Chain<decltype(bg), decltype(hand)> gauge(bg, hand);
  bench.set(hand.head, 450);
  const double top = -3.14159265 / 2;
  const double a0 = top, a900 = std::atan2(18.0 - 50.0, 26.0 - 50.0);
  const double halfway = a0 + (a900 + 2 * 3.14159265 - a0) / 2;
  EXPECT_GT(white_along(bench.draw(bg.head), 50, 50, halfway, 36), 0.9);
}

// The course deviation indicator's three tables. The course card's last step
// runs half a turn (180 at the bottom, 0 at the top): it must go on the way
// the first two steps turn, clockwise through the left, so course 90 stands
// at the left and the card never sweeps back across the needles.
TEST(Needle, NavigationIndicatorTablesTurnTheWayOfTheirDials) {
  constexpr double kDeg = 3.14159265 / 180;
  struct Dial {
    const char* name;
    gf::Pos pivot;
    std::vector<gf::NonlinearityEntry> table;
    // Values between the points and the screen angle (degrees clockwise
    // from +x) each must point at.
    std::vector<std::pair<double, double>> between;
  } dials[] = {
      {"course card",
       {90, 89},
       {{90, 0, 360, {}}, {150, 89, 270, {}}, {90, 150, 180, {}}, {89, 0, 0, {}}},
       {{315, -45},
        {225, 45},
        {135, 90 + 0.25 * 179.36},
        {90, 90 + 0.5 * 179.36},
        {45, 90 + 0.75 * 179.36}}},
      {"glideslope",
       {40, 89},
       {{126, 59, -127, {}}, {150, 89, 0, {}}, {126, 120, 127, {}}},
       {{-63.5, std::atan2(-30.0, 86.0) / kDeg / 2}, {63.5, std::atan2(31.0, 86.0) / kDeg / 2}}},
      {"deviation",
       {90, 40},
       {{133, 99, 127, {}}, {90, 150, 0, {}}, {47, 101, -127, {}}},
       {{63.5, (std::atan2(59.0, 43.0) / kDeg + 90) / 2},
        {-63.5, (std::atan2(61.0, -43.0) / kDeg + 90) / 2}}},
  };
  for (Dial& d : dials) {
    Bench bench;
    bench.bitmaps[kBackground] = solid(180, 181, kGrey);
    bench.bitmaps[30] = Image(40, 3, kWhite);
    auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
    auto hand = gf::needle(30, d.pivot, {2, 1}, 0x3, 0, nullptr, 0);
    hand.table = d.table.data();
    hand.table_entries = uint32_t(d.table.size());
    Chain<decltype(bg), decltype(hand)> gauge(bg, hand);
    auto check = [&](double value, double angle) {
      bench.set(hand.head, value);
      const Image out = bench.draw(bg.head);
      EXPECT_GT(white_along(out, d.pivot.x, d.pivot.y, angle, 36), 0.9)
          << d.name << " value " << value;
      EXPECT_LT(white_along(out, d.pivot.x, d.pivot.y, angle + 3.14159265, 36), 0.2)
          << d.name << " value " << value;
    };
    for (const auto& point : d.table)
      check(point.value, std::atan2(double(point.y - d.pivot.y), double(point.x - d.pivot.x)));
    for (const auto& [value, degrees] : d.between) check(value, degrees * kDeg);
  }
}

// The cockpit's instrument dials, each table with its own pivot: dials that
// sweep most of a turn (the VSI from the stop at three o'clock round to it
// again, the clock's twelve hours and sixty minutes over two points), that
// run counter-clockwise for negative values, and the small suction dial.
TEST(Needle, InstrumentDialsPointThroughEveryTablePoint) {
  using Entry = gf::NonlinearityEntry;
  static Entry asi[] = {{83, 38, 30, {}},  {100, 43, 40, {}},  {109, 53, 50, {}},
                        {119, 69, 60, {}}, {112, 90, 70, {}},  {100, 107, 80, {}},
                        {82, 114, 90, {}}, {66, 115, 100, {}}, {52, 109, 110, {}},
                        {44, 99, 120, {}}, {39, 89, 130, {}},  {37, 76, 140, {}},
                        {39, 60, 150, {}}, {45, 49, 160, {}},  {57, 39, 170, {}}};
  static Entry vsi[] = {{148, 93, -2000, {}}, {127, 133, -1500, {}}, {77, 145, -1000, {}},
                        {37, 121, -500, {}},  {23, 87, 0, {}},       {35, 51, 500, {}},
                        {76, 27, 1000, {}},   {127, 39, 1500, {}},   {149, 78, 2000, {}}};
  static Entry turn[] = {
      {122, 55, -900, {}}, {132, 69, -546, {}}, {131, 105, 546, {}}, {121, 119, 900, {}}};
  static Entry vacuum[] = {{0, 31, 0, {}}, {8, 16, 4, {}}, {24, 7, 5, {}}, {41, 14, 6, {}}};
  static Entry hours[] = {{73, 31, 0, {}}, {54, 37, 11, {}}};
  static Entry minutes[] = {{73, 31, 0, {}}, {69, 31, 59, {}}};
  static Entry oat[] = {{18, 61, -40, {}}, {12, 46, -30, {}}, {11, 29, -20, {}}, {20, 16, -10, {}},
                        {35, 7, 0, {}},    {51, 5, 10, {}},   {68, 11, 20, {}},  {79, 26, 30, {}},
                        {81, 43, 40, {}},  {76, 59, 50, {}},  {63, 72, 60, {}}};
  struct Dial {
    const char* name;
    Entry* table;
    uint32_t entries;
    gf::Pos pivot;
    int length;
    // A value between two points and the angle (degrees clockwise from twelve)
    // the needle must take there.
    double between, degrees;
  } dials[] = {
      {"ASI", asi, std::size(asi), {77, 76}, 34, 35, 21.9},
      {"VSI", vsi, std::size(vsi), {86, 87}, 56, 1750, 61.2},
      {"TURN", turn, std::size(turn), {89, 88}, 38, 0, 89.1},
      {"VACUUM", vacuum, std::size(vacuum), {24, 31}, 14, 2, 291.6},
      {"CLOCK hours", hours, std::size(hours), {73, 71}, 36, 5.5, 165.4},
      {"CLOCK minutes", minutes, std::size(minutes), {73, 71}, 36, 30, 180.1},
      {"OAT", oat, std::size(oat), {46, 38}, 24, 55, 139.2},
  };
  constexpr double kPi = 3.14159265358979;
  for (const Dial& d : dials) {
    SCOPED_TRACE(d.name);
    Bench bench;
    bench.bitmaps[kBackground] = solid(200, 200, kGrey);
    bench.bitmaps[30] = Image(d.length + 2, 3, kWhite);
    auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
    auto hand =
        gf::detail::needle(30, d.pivot, {2, 1}, 0x3, 1, nullptr, d.table, d.entries, 0, nullptr);
    Chain<decltype(bg), decltype(hand)> gauge(bg, hand);
    for (uint32_t i = 0; i < d.entries; ++i) {
      const Entry& point = d.table[i];
      bench.set(hand.head, point.value);
      const double toward = std::atan2(point.y - double(d.pivot.y), point.x - double(d.pivot.x));
      EXPECT_GT(white_along(bench.draw(bg.head), d.pivot.x, d.pivot.y, toward, d.length), 0.9)
          << "value " << point.value;
    }
    bench.set(hand.head, d.between);
    const double toward = (d.degrees - 90.0) * kPi / 180.0;
    EXPECT_GT(white_along(bench.draw(bg.head), d.pivot.x, d.pivot.y, toward, d.length), 0.9)
        << "value " << d.between;
  }
}

TEST(Needle, WithoutATableTurnsClockwiseByItsValueInDegrees) {
  Bench bench;
  bench.bitmaps[kBackground] = solid(100, 100, kGrey);
  // A bearing pointer drawn pointing up from its pivot at the bottom.
  Image pointer(3, 30, kBlack);
  for (int y = 0; y < 30; ++y) pointer.at(1, y) = kWhite;
  bench.bitmaps[31] = pointer;
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto hand = gf::needle(31, {50, 50}, {1, 29}, 0x3, 39, nullptr);
  Chain<decltype(bg), decltype(hand)> gauge(bg, hand);

  const double up = -3.14159265 / 2;
  for (double degrees : {0.0, 90.0, 135.0, 270.0}) {
    bench.set(hand.head, degrees);
    const Image out = bench.draw(bg.head);
    EXPECT_GT(white_along(out, 50, 50, up + degrees * 3.14159265 / 180, 28), 0.9) << degrees;
  }
}

TEST(Slider, MovesByValueTimesScaleOnEachAxis) {
  Bench bench;
  bench.bitmaps[40] = solid(3, 3, kRed);
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto knob = gf::slider(40, {2, 4}, 0x3, {0, 2.0, nullptr}, {129, 1.0, nullptr});
  Chain<decltype(bg), decltype(knob)> gauge(bg, knob);
  bench.values[&knob.head].x = 5;   // 10 px right
  bench.values[&knob.head].y = 12;  // 12 px down
  std::vector<render::DrawnElement> drawn;
  const Image out = bench.draw(bg.head, 1.0, &drawn);
  EXPECT_EQ(out.at(12, 16), kRed);
  EXPECT_EQ(out.at(14, 18), kRed);
  EXPECT_EQ(out.at(11, 16), kGrey);
  EXPECT_EQ(out.at(15, 18), kGrey);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].bitmap, 40u);
  EXPECT_EQ(drawn[1].left, 12);
  EXPECT_EQ(drawn[1].top, 16);
  EXPECT_EQ(drawn[1].right, 15);
  EXPECT_EQ(drawn[1].bottom, 19);
}

TEST(MovingImage, DrumShowsTheFrameOfItsValueInAOneFrameWindow) {
  Bench bench;
  // A drum strip of eleven 5-pixel frames: figures 0..9 and 0 again.
  Image strip(4, 55, kBlack);
  for (int y = 0; y < 55; ++y)
    for (int x = 0; x < 4; ++x) strip.at(x, y) = Rgba{uint8_t(10 + 20 * (y / 5)), 50, 50, 255};
  bench.bitmaps[50] = strip;
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto drum = gf::moving_image(50, {10, 8}, 0x3, {0, 0, 0, nullptr}, {0, 0, 10, nullptr});
  Chain<decltype(bg), decltype(drum)> gauge(bg, drum);
  for (int figure : {0, 3, 10}) {
    bench.values[&drum.head].y = figure;
    const Image out = bench.draw(bg.head);
    for (int y = 8; y < 13; ++y)
      EXPECT_EQ(out.at(11, y).r, 10 + 20 * figure) << figure << " row " << y;
    EXPECT_EQ(out.at(11, 7), kGrey) << "above the window";
    EXPECT_EQ(out.at(11, 13), kGrey) << "below the window";
  }
}

TEST(Sprite, TurnsAboutItsTextureCentreInsideItsWindow) {
  Bench bench;
  bench.bitmaps[kBackground] = solid(60, 60, kGrey);
  // Upper half red, lower half blue: a horizon.
  Image horizon(40, 40, kBlue);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) horizon.at(x, y) = kRed;
  bench.bitmaps[60] = horizon;
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  gf::SpriteAxes axes;
  axes.rotation_token = 80;
  axes.rotation_scale = 1.0;
  auto ball = gf::sprite(60, {20, 20}, {29, 29}, 0x3, axes);  // window 20..40
  Chain<decltype(bg), decltype(ball)> gauge(bg, ball);

  Image out = bench.draw(bg.head);
  EXPECT_EQ(out.at(30, 22), kRed);
  EXPECT_EQ(out.at(30, 37), kBlue);
  EXPECT_EQ(out.at(30, 18), kGrey) << "outside the window";
  EXPECT_EQ(out.at(42, 30), kGrey) << "outside the window";
  bench.values[&ball.head].rotation = 3.14159265 / 2;  // a quarter turn clockwise
  out = bench.draw(bg.head);
  EXPECT_EQ(out.at(37, 30), kRed) << "the red half now on the right";
  EXPECT_EQ(out.at(22, 30), kBlue);
}

struct Ink {
  int count = 0;
  double cx = 0, cy = 0;
  int outside = 0;
};

Ink ink_of(const Image& out, Rgba colour, int left, int top, int right, int bottom) {
  Ink ink;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const Rgba p = out.at(x, y);
      const bool inked =
          std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 60;
      if (!inked) continue;
      if (x < left || x >= right || y < top || y >= bottom) {
        ++ink.outside;
        continue;
      }
      ++ink.count;
      ink.cx += x;
      ink.cy += y;
    }
  if (ink.count) ink.cx /= ink.count, ink.cy /= ink.count;
  return ink;
}

TEST(String, TextLandsInsideItsBoxWhereTheFlagsPutIt) {
  Bench bench;
  bench.bitmaps[kBackground] = solid(120, 40, kGrey);
  char buffer[32] = "1234";
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto readout = gf::string_element({20, 10}, 60, 16, {gf::rgb(255, 255, 0), 0, 0}, gf::kArialBold,
                                    0x25, 8, nullptr, 135);
  readout.text = buffer;
  Chain<decltype(bg), decltype(readout)> gauge(bg, readout);
  const Rgba yellow{255, 255, 0, 255};

  std::vector<render::DrawnElement> drawn;
  Image out = bench.draw(bg.head, 1.0, &drawn);
  Ink ink = ink_of(out, yellow, 20, 10, 80, 26);
  EXPECT_GT(ink.count, 40);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_NEAR(ink.cx, 50, 3) << "centred";
  EXPECT_NEAR(ink.cy, 18, 3) << "centred vertically";
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].text, "1234");
  EXPECT_EQ(out.at(21, 11), kGrey) << "a black background is transparent";

  // Left aligned, top: the ink sits in the left part; a text longer than the
  // box is drawn smaller, so all of it shows within the box; the background
  // colour fills the box.
  readout.format_flags = 0x20;
  readout.background_colour = gf::rgb(0, 0, 90);
  bench.frame.text = [](const gf::StringElement&) { return std::string("88888888888888"); };
  out = bench.draw(bg.head);
  ink = ink_of(out, yellow, 20, 10, 80, 26);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_GT(ink.count, 40);
  EXPECT_GT(ink_of(out, yellow, 20, 10, 26, 26).count, 0) << "the first digit at the left edge";
  EXPECT_GT(ink_of(out, yellow, 60, 10, 80, 26).count, 0) << "the last digits still show";
  int inked_rows = 0;
  for (int y = 10; y < 26; ++y) inked_rows += ink_of(out, yellow, 20, y, 80, y + 1).count > 0;
  EXPECT_LE(inked_rows, 8) << "fourteen digits fit only at a smaller size";
  EXPECT_EQ(out.at(21, 25), (Rgba{0, 0, 90, 255})) << "the box is filled below the text";
  EXPECT_EQ(out.at(19, 11), kGrey);

  bench.frame.text = [](const gf::StringElement&) { return std::string("1"); };
  ink = ink_of(bench.draw(bg.head), yellow, 20, 10, 80, 26);
  EXPECT_LT(ink.cx, 35) << "left";
}

TEST(String, MaximumLengthBoundsWhatIsReadFromTheBuffer) {
  Bench bench;
  char buffer[8] = {'1', '1', '1', '1', '1', '1', '1', '1'};  // not terminated
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto readout = gf::string_element({0, 0}, 40, 12, {gf::rgb(255, 255, 255), 0, 0}, gf::kArial,
                                    0x25, 3, nullptr);
  readout.text = buffer;
  Chain<decltype(bg), decltype(readout)> gauge(bg, readout);
  std::vector<render::DrawnElement> drawn;
  bench.draw(bg.head, 1.0, &drawn);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].text, "111");
}

TEST(Scale, PlacementSizeScalesEveryElement) {
  Bench bench;
  bench.bitmaps[10] = solid(4, 4, kRed);
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto icon = gf::plain_icon(10, {5, 5}, 0x3);
  Chain<decltype(bg), decltype(icon)> gauge(bg, icon);

  const Image twice = bench.draw(bg.head, 2.0);
  ASSERT_EQ(twice.width(), 80);
  ASSERT_EQ(twice.height(), 60);
  EXPECT_EQ(twice.at(10, 10), kRed);
  EXPECT_EQ(twice.at(17, 17), kRed);
  EXPECT_EQ(twice.at(9, 10), kGrey);
  EXPECT_EQ(twice.at(18, 17), kGrey);

  // On a window: a width alone keeps the aspect, width and height stretch.
  render::GaugeView a{&bg.head, &bench.source, &bench.frame, 0, 0, 20, 0};
  render::GaugeView b{&bg.head, &bench.source, &bench.frame, 50, 0, 80, 30};
  const Image window = render::render_window(140, 70, {a, b}, {0, 0, 0, 255});
  EXPECT_EQ(window.at(2, 2), kRed) << "half size: the icon at (2.5, 2.5)";
  EXPECT_EQ(window.at(5, 2), kGrey);
  EXPECT_EQ(window.at(19, 14), kGrey);
  EXPECT_EQ(window.at(20, 14), (Rgba{0, 0, 0, 255})) << "placement ends at its width";
  EXPECT_EQ(window.at(2, 15), (Rgba{0, 0, 0, 255})) << "and at the kept aspect";
  EXPECT_EQ(window.at(50 + 10, 5), kRed) << "x twice, y once";
  EXPECT_EQ(window.at(50 + 17, 8), kRed);
  EXPECT_EQ(window.at(50 + 17, 9), kGrey);
  EXPECT_EQ(window.at(129, 29), kGrey);
  EXPECT_EQ(window.at(130, 29), (Rgba{0, 0, 0, 255}));
}

TEST(Chain, OddHostDataDrawsWhatItCanAndReturns) {
  Bench bench;
  auto bg = gf::static_image(kBackground, {0, 0}, 0x1);
  auto missing = gf::plain_icon(999, {0, 0}, 0x3);
  Chain<decltype(bg), decltype(missing)> gauge(bg, missing);
  Image out = bench.draw(bg.head);
  EXPECT_EQ(out.at(1, 1), kGrey) << "a missing bitmap draws nothing";

  // A child list that leads back to the gauge's own first element.
  gf::Element* loop[] = {&bg.head, nullptr};
  missing.head.children = loop;
  std::vector<render::DrawnElement> drawn;
  out = bench.draw(bg.head, 1.0, &drawn);
  EXPECT_EQ(out.at(1, 1), kGrey);
  EXPECT_FALSE(drawn.empty());

  EXPECT_TRUE(render::render_gauge(nullptr, bench.source, bench.frame).empty());
  auto nothing = gf::static_image(12345, {0, 0}, 0x1);
  EXPECT_TRUE(render::render_gauge(&nothing.head, bench.source, bench.frame).empty());

  // A text box far larger than any panel, and absurd canvas sizes.
  auto huge = gf::string_element({0, 0}, 100000, 100000, {gf::rgb(255, 255, 255), 0, 0}, gf::kArial,
                                 0x25, 8, nullptr);
  char text[] = "12";
  huge.text = text;
  auto bg3 = gf::static_image(kBackground, {0, 0}, 0x1);
  Chain<decltype(bg3), decltype(huge)> g3(bg3, huge);
  EXPECT_EQ(bench.draw(bg3.head).at(1, 1), kGrey);
  EXPECT_TRUE(bench.draw(bg3.head, 1e6).empty());
  EXPECT_TRUE(render::render_window(1 << 20, 1 << 20, {}).empty());

  // A needle table with an absurd length is not read.
  auto hand = gf::needle(30, {10, 10}, {0, 0}, 0x3, 1, nullptr);
  static gf::NonlinearityEntry one[] = {{20, 10, 0, {}}};
  hand.table = one;
  hand.table_entries = 0x7FFFFFFF;
  auto bg2 = gf::static_image(kBackground, {0, 0}, 0x1);
  Chain<decltype(bg2), decltype(hand)> g2(bg2, hand);
  bench.bitmaps[30] = solid(5, 1, kWhite);
  EXPECT_FALSE(bench.draw(bg2.head).empty());
}

// Reads a PNG back with a decoder other than the writer's own code path, so
// a channel order or alpha slip in write_png shows.
#ifndef _WIN32
bool read_png(const std::string& path, int& width, int& height, std::vector<Rgba>& pixels) {
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&read, path.c_str())) return false;
  read.format = PNG_FORMAT_RGBA;
  width = int(read.width);
  height = int(read.height);
  pixels.assign(PNG_IMAGE_SIZE(read) / 4, Rgba{});
  return png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr) != 0;
}
#else
bool read_png(const std::string& path, int& width, int& height, std::vector<Rgba>& pixels) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return false;
  bool ok = false;
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* bgra = nullptr;
  std::wstring wide(path.begin(), path.end());
  UINT w = 0, h = 0;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &bgra)) &&
      SUCCEEDED(bgra->GetSize(&w, &h))) {
    std::vector<BYTE> bytes(size_t(w) * h * 4);
    if (SUCCEEDED(bgra->CopyPixels(nullptr, w * 4, UINT(bytes.size()), bytes.data()))) {
      width = int(w);
      height = int(h);
      pixels.resize(size_t(w) * h);
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Rgba{bytes[i * 4 + 2], bytes[i * 4 + 1], bytes[i * 4], bytes[i * 4 + 3]};
      ok = true;
    }
  }
  if (bgra) bgra->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (factory) factory->Release();
  CoUninitialize();
  return ok;
}
#endif

TEST(Png, EveryChannelOfEveryPixelComesBack) {
  // Each channel takes values across its whole range, alpha included: fully
  // transparent pixels keep their colour, half transparent ones are not
  // premultiplied, and rows and columns are not swapped (the image is not
  // square).
  Image image(17, 9);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.at(x, y) = Rgba{uint8_t(x * 15), uint8_t(y * 31), uint8_t((x * 7 + y * 13) & 0xFF),
                            uint8_t(x == 0    ? 0
                                    : x == 16 ? 255
                                              : (x * 37 + y * 11) & 0xFF)};
  image.at(0, 0) = Rgba{10, 20, 30, 0};
  image.at(16, 8) = kRed;
  const std::string path = testing::TempDir() + "render_test.png";
  ASSERT_TRUE(render::write_png(image, path));

  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  ASSERT_TRUE(read_png(path, width, height, pixels)) << path;
  EXPECT_EQ(width, 17);
  EXPECT_EQ(height, 9);
  ASSERT_EQ(pixels.size(), image.pixels().size());
  int wrong = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Rgba& got = pixels[size_t(y) * 17 + size_t(x)];
      const Rgba& want = image.at(x, y);
      if (got == want) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got.r) << "," << int(got.g) << ","
                      << int(got.b) << "," << int(got.a) << ", wanted " << int(want.r) << ","
                      << int(want.g) << "," << int(want.b) << "," << int(want.a);
    }
  EXPECT_EQ(wrong, 0) << "pixels that did not come back as written";

  // Writing again replaces the file rather than appending to it.
  Image small(2, 3, kGreen);
  ASSERT_TRUE(render::write_png(small, path));
  ASSERT_TRUE(read_png(path, width, height, pixels));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(pixels.at(5), kGreen);
  std::remove(path.c_str());
}

TEST(Png, FailsWithoutWritingWhenItCannot) {
  const std::string dir = testing::TempDir();
  struct Case {
    const char* what;
    Image image;
    std::string path;
  } cases[] = {
      {"a folder that does not exist", Image(2, 2, kGrey), dir + "no-such-folder/x.png"},
      {"an empty image", Image(), dir + "empty.png"},
      {"a path that is a folder", Image(2, 2, kGrey), dir},
#ifndef _WIN32
      // Every write to it fails for want of room: the full disk's case.
      {"a device with no room", Image(64, 64, kGrey), "/dev/full"},
#endif
  };
  std::remove((dir + "empty.png").c_str());
  for (const Case& c : cases) EXPECT_FALSE(render::write_png(c.image, c.path)) << c.what;
  // An empty image is refused before the file is made.
  FILE* left = std::fopen((dir + "empty.png").c_str(), "rb");
  EXPECT_EQ(left, nullptr) << "an empty image left a file";
  if (left) std::fclose(left);
}

}  // namespace

#if !defined(_WIN32)
// The segment face of the radio displays: a "1" lights its right-hand
// segments only, and drawn where the face puts it "121.90" reads "12 1.90".
// Its ink stands in the middle of its cell, where an "8"'s does.
TEST(SegmentFace, NarrowFiguresStandInTheMiddleOfTheirCell) {
  auto ink_centre = [](const std::string& text) {
    bench::render::detail::TextRequest req;
    req.face = "QUARTZ";
    req.box_width = 200;
    req.box_height = 30;
    req.format = 0x20;  // single line, from the left
    req.text = text;
    std::vector<uint8_t> mask;
    EXPECT_TRUE(bench::render::detail::text_coverage(req, mask));
    double sum = 0, weight = 0;
    for (int y = 0; y < req.box_height; ++y)
      for (int x = 0; x < req.box_width; ++x) {
        sum += double(x) * mask[size_t(y) * 200 + size_t(x)];
        weight += mask[size_t(y) * 200 + size_t(x)];
      }
    return weight > 0 ? sum / weight : -1.0;
  };
  const double one = ink_centre("1"), eight = ink_centre("8");
  ASSERT_GT(one, 0);
  EXPECT_NEAR(one, eight, 2.0);
  // The point keeps its place after the figure before it: no cell of its own.
  EXPECT_NEAR(ink_centre("1.") - ink_centre("1"), ink_centre("8.") - ink_centre("8"), 2.0);
}
#endif

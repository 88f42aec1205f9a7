// HOBBS: the flight-hour meter. It counts while the electrical bus is
// powered, whether its display is shown or not; a click shows or hides it.
#include "core/instruments/hobbs_meters.h"
#include "core/instruments/tach.h"

namespace core {
namespace {

constexpr uint32_t kClockSecond = 5;
constexpr uint32_t kBusPowered = 769;
constexpr uint32_t kFigures = 17232;  // 0 to 9, ten pictures

alignas(8) gf::TokenVar hobbs_clock_second = gf::token_var(kClockSecond);
alignas(8) gf::TokenVar bus_powered = gf::token_var(kBusPowered);

// Hidden each time the module loads; 0.0 or 1.0.
double hobbs_visible = 0.0;

double GAUGE_CALL drum_still(gf::Element*) { return 0.0; }
double GAUGE_CALL tenths_drum(gf::Element*) { return meter_tenths_drum(hobbs_meter); }

// A digit window shows one of its ten figures; a digit a hand-edited file
// put out of range is shown as the nearest figure until the meter's next
// counted second brings it back, so no picture outside the ten is asked for.
template <int Digit>
double GAUGE_CALL digit_figure(gf::Element*) {
  double d = hobbs_meter.digits[Digit];
  return d < 0 ? 0 : d > 9 ? 9 : d;
}

constexpr gf::IconElement700 digit_window(int32_t x, gf::ElementCallback value) {
  return gf::icon(kFigures, 10, {x, 36}, 0x3, 0, 3, value);
}

gf::StaticImageElement hobbs_plate = gf::static_image(17296, {}, 0x1);
gf::IconElement700 hobbs_face = gf::plain_icon(17264, {}, 0x3);
gf::MovingImageElement hobbs_tenths =
    gf::moving_image(17280, {74, 36}, 0x3, {0, 0.0, 0.0, drum_still}, {0, 0.0, 10.0, tenths_drum});
gf::IconElement700 hobbs_units = digit_window(59, digit_figure<3>);
gf::IconElement700 hobbs_tens = digit_window(43, digit_figure<2>);
gf::IconElement700 hobbs_hundreds = digit_window(27, digit_figure<1>);
gf::IconElement700 hobbs_thousands = digit_window(11, digit_figure<0>);

uint32_t GAUGE_CALL hobbs_click(gf::MousePosition*, uint32_t) {
  hobbs_visible = hobbs_visible == 0.0 ? 1.0 : 0.0;
  return 0;
}

gf::MouseRect hobbs_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 128, 76}),
    gf::tooltip("Hobbsmeter"),
    gf::child({0, 0, 128, 76}, gf::kHandCursor, gf::kClickMask, hobbs_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

void GAUGE_CALL hobbs_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      meter_load(hobbs_meter);
      break;
    case gf::kServicePreUpdate: {
      const gf::ChainElements<7> chain(gf::first_element(gauge));
      for (int n = 1; n <= 6; ++n) chain.show_if(n, hobbs_visible != 0.0);
      gf::read_token_var(hobbs_clock_second);
      gf::read_token_var(bus_powered);
      meter_update(hobbs_meter, hobbs_clock_second.value.f, bus_powered.value.f != 0.0);
      break;
    }
    case gf::kServiceRemove:
      meter_save(hobbs_meter);
      break;
    default:
      break;
  }
}

}  // namespace

GAUGE_700(HOBBS, 90, hobbs_mouse, hobbs_callback, hobbs_plate, hobbs_face, hobbs_tenths,
          hobbs_units, hobbs_tens, hobbs_hundreds, hobbs_thousands);

}  // namespace core

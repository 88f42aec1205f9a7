// TACH, VC_TACH and DIGITACH: the engine tachometer with its engine-hour
// drums, its virtual-cockpit twin, and the stand-alone digital RPM readout.
// TACH alone counts and keeps the hours; the twin shows the same counters.
#include "core/instruments/tach.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/instruments/hobbs_meters.h"
#include "gauge_frame/kept_text.h"

namespace core {
namespace {

constexpr uint32_t kEngineSpeed = 135;  // raw; times the scaler / 65536 is RPM
constexpr uint32_t kEngineSpeedScaler = 154;
constexpr uint32_t kClockSecond = 5;
constexpr uint32_t kTachHelp = 43880;        // 0xAB68

alignas(8) gf::TokenVar engine_speed = gf::token_var(kEngineSpeed);
alignas(8) gf::TokenVar engine_speed_scaler = gf::token_var(kEngineSpeedScaler);
alignas(8) gf::TokenVar clock_second = gf::token_var(kClockSecond);

// A readout shows while its flag is 1; a click makes any other value 1.
int readout_tach = 0;
int readout_digitach = 0;

void toggle(int& flag) { flag = flag == 1 ? 0 : 1; }

double engine_rpm(gf::Element* element, gf::TokenVar& speed) {
  (void)element;
  gf::read_token_var(engine_speed_scaler);
  return speed.value.f * engine_speed_scaler.value.f / 65536.0;
}

double GAUGE_CALL rpm_needle(gf::Element* element) {
  return engine_rpm(element, reinterpret_cast<gf::NeedleElement*>(element)->token);
}

// The readout's text: the RPM while the flag is 1, otherwise nothing. The
// key holds the RPM's bits, not its value: -0 prints otherwise than 0.
using ReadoutKey = std::pair<uint64_t, bool>;
gf::KeptText<ReadoutKey> tach_text, digitach_text_kept, vc_tach_text;

double rpm_readout(gf::Element* element, const int* flag, gf::KeptText<ReadoutKey>& kept) {
  auto* text = reinterpret_cast<gf::StringElement*>(element);
  double rpm = engine_rpm(element, text->token[0]);
  const bool shown = flag && *flag == 1;
  uint64_t bits;
  std::memcpy(&bits, &rpm, sizeof bits);
  kept.show(text, {bits, shown}, [rpm, shown](char* out, size_t size) {
    if (shown)
      gf::format_text(out, size, "%4.0f%s", rpm, " RPM");
    else
      out[0] = '\0';
  });
  return rpm;
}
double GAUGE_CALL tach_readout(gf::Element* e) { return rpm_readout(e, &readout_tach, tach_text); }
double GAUGE_CALL digitach_readout(gf::Element* e) {
  return rpm_readout(e, &readout_digitach, digitach_text_kept);
}
double GAUGE_CALL vc_tach_readout(gf::Element* e) { return rpm_readout(e, nullptr, vc_tach_text); }

// The drums: x stands still, y runs 0 .. 10 along the strip.
double GAUGE_CALL drum_still(gf::Element*) { return 0.0; }
double GAUGE_CALL hundredths_drum(gf::Element*) { return meter_hundredths_drum(engine_meter); }
double GAUGE_CALL tenths_drum(gf::Element*) { return meter_tenths_drum(engine_meter); }
template <int Digit>
double GAUGE_CALL digit_drum(gf::Element*) {
  return engine_meter.digits[Digit];
}

constexpr gf::MovingImageElement drum(uint32_t bitmap, int32_t x, gf::ElementCallback value) {
  return gf::moving_image(bitmap, {x, 121}, 0x4003, {0, 0.0, 0.0, drum_still},
                          {0, 0.0, 10.0, value});
}

constexpr gf::StringElement readout(gf::Pos at, gf::ElementCallback callback, uint32_t flags) {
  return gf::string_element(at, 106, 31, {0x00FFFF, 0x000000, 0x00FFFF}, gf::kArialBold, 0x5, 8,
                            callback, kEngineSpeed, 0, 0, flags);
}

// One face, two gauges: each placement needs its own records, which the host
// writes into, so the twin is a second instance of the same definition.
struct TachFace {
  // The RPM dial, 0 to 3500: the pixel each value points through.
  gf::NonlinearityEntry table[8] = {
      {42, 146, 0, {}},    {25, 107, 500, {}},  {32, 57, 1000, {}},  {71, 22, 1500, {}},
      {120, 21, 2000, {}}, {163, 49, 2500, {}}, {176, 98, 3000, {}}, {157, 143, 3500, {}},
  };
  gf::StaticImageElement face = gf::static_image(21904, {}, 0x1);
  gf::IconElement700 face_again = gf::plain_icon(21904, {}, 0x4003);
  gf::MovingImageElement hundredths = drum(22048, 127, hundredths_drum);
  gf::MovingImageElement tenths = drum(22048, 114, tenths_drum);
  gf::MovingImageElement units = drum(22032, 101, digit_drum<3>);
  gf::MovingImageElement tens = drum(22032, 88, digit_drum<2>);
  gf::MovingImageElement hundreds = drum(22032, 75, digit_drum<1>);
  gf::MovingImageElement thousands = drum(22032, 62, digit_drum<0>);
  gf::NeedleElement needle =
      gf::needle(22016, {99, 94}, {30, 7}, 0x4083, kEngineSpeed, rpm_needle, table, 6);
  gf::StringElement text;
  explicit TachFace(gf::ElementCallback readout_callback)
      : text(readout({71, 86}, readout_callback, 0x7)) {}
};

TachFace tach(tach_readout);
TachFace vc_tach(vc_tach_readout);

gf::StaticImageElement digitach_plate = gf::static_image(16928, {}, 0x4001);
gf::StringElement digitach_text = readout({0, 0}, digitach_readout, 0x7);

uint32_t GAUGE_CALL tach_click(gf::MousePosition*, uint32_t) {
  toggle(readout_tach);
  return 0;
}
uint32_t GAUGE_CALL digitach_click(gf::MousePosition*, uint32_t) {
  toggle(readout_digitach);
  return 0;
}

gf::MouseRect tach_mouse[] = {
    gf::parent({}, kTachHelp),
    gf::child({0, 0, 194, 192}, gf::kHandCursor, gf::kClickMask, tach_click),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect vc_tach_mouse[] = {
    gf::parent({}, kTachHelp),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect digitach_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 106, 31}),
    gf::tooltip("Hide/Display Digital RPM readout"),
    gf::child({0, 0, 106, 31}, gf::kHandCursor, gf::kClickMask, digitach_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

void GAUGE_CALL tach_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      meter_load(engine_meter);
      break;
    case gf::kServicePreUpdate:
      gf::read_token_var(clock_second);
      gf::read_token_var(engine_speed);
      meter_update(engine_meter, clock_second.value.f, engine_speed.value.f > 0.0);
      break;
    case gf::kServiceRemove:
      meter_save(engine_meter);
      break;
    default:
      break;
  }
}

// The twin and the readout keep nothing and count nothing.
void GAUGE_CALL quiet_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

}  // namespace

GAUGE_700(DIGITACH, 106, digitach_mouse, quiet_callback, digitach_plate, digitach_text);
GAUGE_700(TACH, 103, tach_mouse, tach_callback, tach.face, tach.face_again, tach.hundredths,
          tach.tenths, tach.units, tach.tens, tach.hundreds, tach.thousands, tach.needle,
          tach.text);
GAUGE_700(VC_TACH, 103, vc_tach_mouse, quiet_callback, vc_tach.face, vc_tach.face_again,
          vc_tach.hundredths, vc_tach.tenths, vc_tach.units, vc_tach.tens, vc_tach.hundreds,
          vc_tach.thousands, vc_tach.needle, vc_tach.text);

}  // namespace core

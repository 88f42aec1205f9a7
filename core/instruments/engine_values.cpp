// The module values of the engine instruments and the ammeter's load model.
#include "core/avionics/adf.h"
#include "core/avionics/dme.h"
#include "core/avionics/navcom.h"
#include "core/avionics/transponder.h"
#include "core/controls/electrical.h"
#include "core/instruments/engine_instruments.h"
#include "core/instruments/engine_readouts.h"

namespace core {

int readout_fuel_left = 0;
int readout_fuel_right = 0;
int readout_oil_temp = 0;
int readout_oil_press = 0;
int readout_cht = 0;
int readout_amps = 0;
double readout_map = 0.0;
double fuel_left_shown = 0.0;
double fuel_right_shown = 0.0;

namespace engine {
gf::FailureEntry engine_failures[] = {{0x14, 2}, {0, 0}};
}

namespace {

alignas(8) gf::TokenVar ammeter = gf::token_var(762);
// Token 363 is the alternator switch: the loads show on the ammeter only
// while it charges.
alignas(8) gf::TokenVar alternator = gf::token_var(363);
alignas(8) gf::TokenVar magnetos = gf::token_var(132);
alignas(8) gf::TokenVar engine_speed = gf::token_var(135);
alignas(8) gf::TokenVar avionics_master = gf::token_var(740);
alignas(8) gf::TokenVar pitot_heat = gf::token_var(13);
alignas(8) gf::TokenVar fuel_pump = gf::token_var(367);
alignas(8) gf::TokenVar autopilot_master = gf::token_var(103);
alignas(8) gf::TokenVar taxi_light = gf::token_var(369);
alignas(8) gf::TokenVar landing_light = gf::token_var(14);

// The engine speed token is raw, compared as the simulator gives it.
constexpr double kChargingSpeed = 500.0;

}  // namespace

// Each step moves 0.1 toward the tank and the last check settles it there, so
// a slow drain is followed one step behind. A quantity that is no number
// passes every comparison, leaving the needle where it was.
double fuel_lag_step(double shown, double quantity) {
  if (quantity < shown) shown -= 0.1;
  if (quantity > shown) shown += 0.1;
  if (quantity == shown) shown = quantity;
  return shown;
}

double ammeter_amps(AmmeterLoads loads) {
  double amps = gf::read_float(ammeter);
  bool charging = gf::read_on(alternator) && gf::read_int(magnetos) != 0 &&
                  gf::read_float(engine_speed) > kChargingSpeed;
  if (!charging) return amps;
  if (gf::read_on(avionics_master)) {
    amps += (navcom1_power != 0.0) + (navcom2_power != 0.0) + (xpdr_function != 0.0) +
            (adf_power != 0) + (dme_power != 0);
    amps += 1;  // the avionics bus itself
  }
  if (gf::read_on(pitot_heat)) amps += 3;
  if (gf::read_on(fuel_pump)) amps += 2;
  if (gf::read_on(autopilot_master)) amps += 3;
  if (loads == AmmeterLoads::kWithoutLights) return amps;
  if (avionics_lights == 1) amps += 1;
  if (gf::read_on(taxi_light)) amps += 2;
  if (gf::read_on(landing_light)) amps += 2;
  return amps;
}

}  // namespace core

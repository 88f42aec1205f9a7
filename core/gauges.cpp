// The gauge table of mh409core, in the order panel configurations and the
// host rely on. A gauge that lands later goes in its place in this list.
#include "core/gauges.h"

#include "core/avionics/adf.h"
#include "core/avionics/audio_panel.h"
#include "core/avionics/autopilot.h"
#include "core/avionics/dme.h"
#include "core/avionics/navcom.h"
#include "core/avionics/transponder.h"
#include "core/controls/cabin.h"
#include "core/controls/electrical.h"
#include "core/instruments/altimeter.h"
#include "core/instruments/nav_indicators.h"
#include "core/instruments/flight_instruments.h"
#include "core/instruments/tach.h"

using namespace core;

// One gauge a line, so inserting one is a one-line change.
// clang-format off
GAUGE_LINKAGE(0, gf::no_module_routine, gf::no_module_routine,
              &KEY_gauge.head,
              &PARKBRAKE_gauge.head,
              &PRIMR_gauge.head,
              &MSTR_gauge.head,
              &PNLTS_gauge.head,
              &LIGHTS_gauge.head,
              &LIGHTS2_gauge.head,
              &VACUUM_gauge.head,
              &VSI_gauge.head,
              &KING_KMA24_ASP_gauge.head,
              &KING_KX155_NAVCOM_1_gauge.head,
              &KING_KX155_NAVCOM_2_gauge.head,
              &KING_KR87_ADF_gauge.head,
              &KING_KN62A_DME_gauge.head,
              &KING_KT76A_XPNDR_gauge.head,
              &AP_gauge.head,
              &RADIOMSTR_gauge.head,
              &CARBHT_gauge.head,
              &FLAPS_gauge.head,
              &FLAP2_gauge.head,
              &THROT_gauge.head,
              &TRIM_gauge.head,
              &CLICK_RIGHTVIEW_gauge.head,
              &CLICK_LEFTVIEW_gauge.head,
              &Alt_gauge.head,
              &VC_ALT_gauge.head,
              &Alt2_gauge.head,
              &ASI_gauge.head,
              &VC_ASI_gauge.head,
              &DG_gauge.head,
              &VC_DG_gauge.head,
              &TURN_gauge.head,
              &VOR1_gauge.head,
              &VOR2_gauge.head,
              &VC_VOR1_gauge.head,
              &VC_VOR2_gauge.head,
              &BOX_gauge.head,
              &HEAT_gauge.head,
              &KEYBOARD_gauge.head,
              &CLICK_L_YOKE_gauge.head,
              &CLICK_R_YOKE_gauge.head,
              &TACHSWITCH_gauge.head,
              &CLICK_RADIOS_gauge.head,
              &GPSPANEL_gauge.head,
              &CLOCK_gauge.head,
              &ADF_IND_gauge.head,
              &VC_ADF_IND_gauge.head,
              &DIGITACH_gauge.head,
              &ADFIND_KO_gauge.head,
              &CLOCK_KO_gauge.head,
              &TACH_KO_gauge.head,
              &VOR1_KO_gauge.head,
              &VOR2_KO_gauge.head,
              &TACH_gauge.head,
              &VC_TACH_gauge.head,
              &COMPASS_gauge.head,
              &HOBBS_gauge.head,
              &COLLINS_VHF250_1_gauge.head,
              &COLLINS_VHF250_2_gauge.head,
              &COLLINS_TDR950L_XPNDR_gauge.head,
              &KING_KX175B_NAVCOM_1_gauge.head,
              &KING_KX175B_NAVCOM_2_gauge.head,
              &ADI_gauge.head,
              &BENDIX_T12D_ADF_gauge.head,
              &CESSNA_300_ADF_gauge.head,
              &CESSNA_300_XPNDR_gauge.head,
              &NAVGPS_gauge.head,
              &OAT_gauge.head,
              &NAVOMATIC_300_AP_gauge.head,
              &ASHTRAY_gauge.head,
              &COWLFLAP_gauge.head,
              &FUELOFF_gauge.head,
              &FUELSELECT_gauge.head,
              &RUD_TRIM_gauge.head,
              &DOOR_gauge.head,
              &ALTSTATIC_gauge.head,
              &STBYVACUUM_gauge.head,
              &QUICKDECK_gauge.head,
              &CLICK_QDECK_gauge.head,
              &CLICK_PEDESTAL_gauge.head,
              &CLICK_ADF_gauge.head,
              &CLICK_LDGVIEW_gauge.head,
              &CLICK_ATC_gauge.head,
              &CLICK_LDG_LEFTVIEW_gauge.head,
              &CLICK_LDG_RIGHTVIEW_gauge.head);
// clang-format on

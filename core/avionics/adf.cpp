// State of the ADF receiver shared by its three models.
#include "core/avionics/adf.h"

namespace core {

int32_t adf_power = 1;
uint32_t adf_saved_freq = 0;
uint32_t adf_standby_freq = 414, adf_standby_fraction = 0;
int32_t kr87_ant_mode = 0, kr87_bfo = 0;
int32_t kr87_mode_flt = 0, kr87_mode_et = 0;
uint32_t flt_hours = 0, flt_minutes = 0, flt_seconds = 0;
uint32_t et_minutes = 0, et_seconds = 0;
int32_t flt_running = 0, et_running = 0;
int32_t flt_colon = 1, et_colon = 1;
int32_t flt_last_second = 0, et_last_second = 0;
double t12d_mode = 1.0, t12d_band = 1.0;
double adf_out_of_band = 0.0;
double adf_test_active = 0.0, adf_test_needle = 0.0;
int32_t c300_adf_mode = 2;

}  // namespace core

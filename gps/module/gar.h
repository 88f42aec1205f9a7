// The GAR gauge's definition and its gauge callback.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace gps {

constexpr uint32_t kBezelBitmap = 4096;   // 423 x 138, 8 bits a pixel
constexpr uint32_t kScreenBitmap = 4112;  // 270 x 80, 24 bits a pixel: the drawing surface

void GAUGE_CALL gar_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t extra);

}  // namespace gps

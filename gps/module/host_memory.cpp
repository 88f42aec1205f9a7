// Everything the navigator reads from the host's own memory: the flight-plan
// block "FS2002 GPS DATA" and the screen element's image record. The host owns
// both and may rewrite the block between two reads, so this file is the only
// one that reads them: the pages, the map and the published block work from
// what these functions return, each read checked against the block's own size
// and counts.
#include <cmath>
#include <cstring>

#include "gps/module/frame.h"

namespace gps {

namespace {

template <typename T>
T field(const uint8_t* block, uint32_t offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}

}  // namespace

HostPlan read_host_plan(const gps_state& g) {
  HostPlan p{};
  p.crosstrack_m = NAN;
  const uint8_t* b = g.gps_data;
  if (!b || field<uint32_t>(b, 0x00) < kGpsDataMinSize) return p;
  p.known = true;
  const double metres = field<double>(b, 0x80);
  p.distance_m = std::isfinite(metres) ? metres : 0;
  p.crosstrack_m = field<double>(b, 0x90);
  const uint32_t active = field<uint32_t>(b, 0x40);
  const int32_t index = field<int32_t>(b, 0x48);
  const uint32_t count = field<uint32_t>(b, 0xA8);
  const uint32_t array = field<uint32_t>(b, 0xAC);
  // A plan is only as good as its indexes: an active waypoint outside the
  // array would send every reader into the host's memory, and a count whose
  // records would not fit in the address space cannot describe an array.
  if (!active || !array || count == 0 || count > uint32_t(INT32_MAX) / kHostWaypointBytes ||
      index < 0 || uint32_t(index) >= count)
    return p;
  p.active = true;
  p.active_index = index;
  p.count = int32_t(count);
  p.waypoints = reinterpret_cast<const uint8_t*>(uintptr_t(array));
  return p;
}

bool read_host_waypoint(const HostPlan& plan, int32_t index, HostWaypoint& out) {
  out = HostWaypoint{};
  if (!plan.active || !plan.waypoints || index < 0 || index >= plan.count) return false;
  const uint8_t* w = plan.waypoints + size_t(index) * kHostWaypointBytes;
  out.record_size = field<uint32_t>(w, 0x00);
  out.lat_rad = gpsnav::host_latitude_rad(field<int64_t>(w, 0x08));
  out.lon_deg = gpsnav::host_longitude_deg(field<int64_t>(w, 0x10));
  // The identifier field is 8 bytes; a name that fills it has no terminator.
  std::memcpy(out.ident, w + 0x38, kHostIdentBytes);
  out.ident[kHostIdentBytes] = '\0';
  return true;
}

void host_ident(const HostPlan& plan, int32_t index, char (&out)[kHostIdentBytes + 1]) {
  HostWaypoint w;
  read_host_waypoint(plan, index, w);
  std::memcpy(out, w.ident, sizeof out);
}

bool read_image_record(const gf::StaticImageElement& image, void*& context, int32_t& w,
                       int32_t& h) {
  const auto* descriptor = reinterpret_cast<const int32_t*>(uintptr_t(image.host[0]));
  context = reinterpret_cast<void*>(uintptr_t(image.host[5]));
  if (!descriptor || !context) return false;
  w = descriptor[1];
  h = descriptor[2];
  return w > 0 && h > 0;
}

}  // namespace gps

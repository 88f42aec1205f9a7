/*
 * Maintains a fixed-size block of words at set offsets, plus a separate growing array of packed
 * 64-byte waypoint records that the block refers to by count and 32-bit address. Setters write
 * straight into the block without checking one value against another. Any change to the waypoint
 * array has to end in relink(), since resizing may move the records and leave the block with an
 * old address.
 */
#include "host/sim/flight_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bench {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Radians per unit of the latitude word, and degrees per unit of the
// longitude word after its 2^-32 scaling.
constexpr double kLatitudeUnit = 3.656655283481889e-17;
constexpr double kLongitudeUnit = 8.381903171539307e-08;
constexpr double kTwo32 = 4294967296.0;

constexpr uint32_t kSize = 0x00, kActive = 0x40, kActiveIndex = 0x48, kDistance = 0x80,
                   kCrossTrack = 0x90, kCount = 0xA8, kArray = 0xAC;
constexpr uint32_t kWpSize = 0x00, kWpLatitude = 0x08, kWpLongitude = 0x10, kWpIdent = 0x38;

}  // namespace

FlightPlan::FlightPlan() : block_(kBlockSize, 0) { put<uint32_t>(kSize, kBlockSize); }

template <typename T>
void FlightPlan::put(uint32_t offset, T value) {
  std::memcpy(block_.data() + offset, &value, sizeof value);
}

// Degrees become radians, then fixed-point units; 90 degrees gives about 4.3e16.
int64_t FlightPlan::encode_latitude(double degrees) {
  return int64_t(std::llround(degrees * kPi / 180.0 / kLatitudeUnit));
}
// A full turn spans the 64-bit range, so 90 degrees gives about 2^62.
int64_t FlightPlan::encode_longitude(double degrees) {
  return int64_t(std::llround(degrees / kLongitudeUnit * kTwo32));
}
double FlightPlan::decode_latitude(int64_t raw) {
  // The low 16 bits are dropped, which rounds down for negative values too; the remaining 48 bits
  // fit a double exactly.
  return double(raw & ~int64_t(0xFFFF)) * kLatitudeUnit * 180.0 / kPi;
}
double FlightPlan::decode_longitude(int64_t raw) {
  return double(raw & ~int64_t(0xFFFF)) / kTwo32 * kLongitudeUnit;
}

void FlightPlan::add_waypoint(const std::string& ident, double latitude_deg, double longitude_deg,
                              size_t ident_limit) {
  size_t at = waypoints_.size();
  waypoints_.resize(at + kWaypointSize, 0);
  uint8_t* w = waypoints_.data() + at;
  uint32_t size = kWaypointSize;
  int64_t lat = encode_latitude(latitude_deg), lon = encode_longitude(longitude_deg);
  std::memcpy(w + kWpSize, &size, 4);
  std::memcpy(w + kWpLatitude, &lat, 8);
  std::memcpy(w + kWpLongitude, &lon, 8);
  // The record was zeroed by the resize, so an identifier shorter than the field ends in a zero
  // without writing one.
  std::memcpy(w + kWpIdent, ident.data(),
              std::min({ident.size(), ident_limit, size_t(kIdentBytes)}));
  relink();
}

void FlightPlan::clear() {
  waypoints_.clear();
  relink();
}

// The array moves when it grows: the block always points at its current place.
void FlightPlan::relink() {
  backing_.clear();
  put<uint32_t>(kCount, uint32_t(waypoints()));
  put<uint32_t>(kArray,
                waypoints_.empty() ? 0u : uint32_t(reinterpret_cast<uintptr_t>(waypoints_.data())));
}

void FlightPlan::set_active(bool active) { put<uint32_t>(kActive, active ? 1u : 0u); }
void FlightPlan::set_active_index(int32_t index) { put<int32_t>(kActiveIndex, index); }
void FlightPlan::set_distance_m(double metres) { put<double>(kDistance, metres); }
void FlightPlan::set_cross_track_m(double metres) { put<double>(kCrossTrack, metres); }
void FlightPlan::set_size_word(uint32_t size) { put<uint32_t>(kSize, size); }
bool FlightPlan::set_count_word(uint32_t count) {
  // 2147483647 / 64 = 33554431, so counts from 65537 to 33554431 are refused with the block
  // untouched; larger ones are written below without backing.
  const uint32_t unreadable = uint32_t(INT32_MAX) / kWaypointSize;
  if (count > kMaxBackedCount && count <= unreadable) return false;
  if (count > waypoints() && count <= kMaxBackedCount) {
    // Padding goes into a copy because waypoints() derives the true count from the size of
    // waypoints_. The copy must live until relink() points the block back at the real array.
    backing_ = waypoints_;
    backing_.resize(size_t(count) * kWaypointSize, 0);
    put<uint32_t>(kArray, uint32_t(reinterpret_cast<uintptr_t>(backing_.data())));
  }
  put<uint32_t>(kCount, count);
  return true;
}

}  // namespace bench

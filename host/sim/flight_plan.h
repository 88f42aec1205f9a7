// The host's flight-plan block, published under "FS2002 GPS DATA": the
// simulator's active flight plan as a GPS gauge reads it through
// bind_named_var. The bench owns the bytes; scripts fill them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr const char* kFlightPlanBlockName = "FS2002 GPS DATA";

class FlightPlan {
 public:
  static constexpr uint32_t kBlockSize = 0xB0;
  static constexpr uint32_t kWaypointSize = 64;
  // A waypoint's identifier field; the simulator writes at most 7 characters
  // and a terminator into it.
  static constexpr size_t kIdentBytes = 8;

  FlightPlan();
  FlightPlan(const FlightPlan&) = delete;
  FlightPlan& operator=(const FlightPlan&) = delete;

  // The block's address, stable for the bench's life.
  void* block() { return block_.data(); }

  // Waypoints in degrees; the identifier keeps at most `ident_limit`
  // characters (up to kIdentBytes, which leaves the field unterminated).
  void add_waypoint(const std::string& ident, double latitude_deg, double longitude_deg,
                    size_t ident_limit = kIdentBytes - 1);
  void clear();
  void set_active(bool active);
  void set_active_index(int32_t index);
  void set_distance_m(double metres);
  void set_cross_track_m(double metres);
  // The block's own size word (a gauge may refuse a block smaller than it knows).
  void set_size_word(uint32_t size);
  // The block's waypoint count word, whatever the array holds (a damaged
  // block); the next waypoint added or cleared writes the true count again.
  // A count past the waypoints, up to kMaxBackedCount, is backed by zeroed
  // records the bench owns: a gauge trusts the count to read that many, as it
  // would a real host's. A larger one is refused (false) unless no gauge could
  // take it for an array (more records than fit in 2 GB).
  static constexpr uint32_t kMaxBackedCount = 65536;
  bool set_count_word(uint32_t count);

  // Encodings of the block's 64-bit positions.
  static int64_t encode_latitude(double degrees);
  static int64_t encode_longitude(double degrees);
  static double decode_latitude(int64_t raw);   // degrees
  static double decode_longitude(int64_t raw);  // degrees

  size_t waypoints() const { return waypoints_.size() / kWaypointSize; }

 private:
  void relink();
  template <typename T>
  void put(uint32_t offset, T value);

  std::vector<uint8_t> block_;
  std::vector<uint8_t> waypoints_;
  std::vector<uint8_t> backing_;  // the waypoints and zeroed records past them
};

}  // namespace bench

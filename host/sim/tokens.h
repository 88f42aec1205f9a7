// The bench's token table: every token variable the simulated aircraft knows,
// by number, with the name scripts may use for it, how the host hands it over
// (64-bit float or 32-bit integer) and its unit. Naming a token is one field
// of its row; a token without a row still works by number, as a float.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sim/aircraft.h"

namespace bench {

struct TokenRow {
  uint32_t number;
  const char* name;  // capitals and underscores: ENGINE_RPM
  TokenType type;
  const char* unit;  // "knots", "0/1", "BCD", ...
  // The values the aircraft gives it, where the unit states them (a switch's
  // 0/1, a needle's -127..127); none when min == max.
  double min = 0, max = 0;
  bool ranged() const { return max > min; }
};

// In number order; names and numbers are unique (a test holds them so).
const std::vector<TokenRow>& token_rows();

const TokenRow* token_by_number(uint32_t number);
// Exact name, without regard to case; null when no row has it.
const TokenRow* token_by_name(const std::string& name);

// A token as a script writes it: a number (decimal or 0x hex) or a row's
// name. False when it is neither; `hint` then names the nearest names.
bool parse_token(const std::string& text, uint32_t& number, std::string* hint = nullptr);

}  // namespace bench

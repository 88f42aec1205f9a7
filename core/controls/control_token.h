// A token-variable record bound to nothing but its token id; the host fills
// the rest at each refresh.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

constexpr gf::TokenVar token_var(uint32_t id) {
  gf::TokenVar var{};
  var.id = id;
  return var;
}

}  // namespace core

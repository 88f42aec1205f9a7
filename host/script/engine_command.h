// engine on | engine off: the bench aircraft's engine and fuel model
// (host/sim/engine_model.h) runs with the clock or stands still.
#pragma once

namespace bench {

void register_engine_command();

}  // namespace bench

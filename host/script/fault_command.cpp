// fault CALL after N | fault report: the portable platform fails one use of a
// system call, so a scenario sees what the modules do when the system refuses
// (a full disk, a missing file, no sound memory). The Windows bench runs the
// real system and has no such switch.
#include <string>

#include "host/script/script.h"
#include "host/script/soak.h"

#if !defined(_WIN32)
#include "platform/portable/control.h"
#endif

namespace bench {
namespace {

void cmd_fault(CommandContext& c) {
  const auto& w = c.line.words;
#if defined(_WIN32)
  (void)w;
  throw ScriptError("fault: only the Linux bench can make a system call fail");
#else
  if (w.size() == 2 && w[1].text == "report") {
    std::string text = "fault report:";
    for (int i = 0; const char* name = platctl_fault_name(i); ++i)
      text += std::string(i ? "," : "") + " " + name + " " +
              std::to_string(platctl_fault_uses(name)) + " used " +
              std::to_string(platctl_fault_failures(name)) + " failed";
    c.log.line(text);
    return;
  }
  if (w.size() != 4 || w[2].text != "after") throw UsageError();
  const double after = parse_script_number(w[3].text);
  if (!(after >= 0 && after <= 4294967295.0) || after != double(uint32_t(after)))
    throw ScriptError("fault: after takes a whole number of uses from 0");
  if (!platctl_fault(w[1].text.c_str(), uint32_t(after))) {
    std::string names;
    for (int i = 0; const char* name = platctl_fault_name(i); ++i)
      names += std::string(i ? ", " : "") + name;
    throw ScriptError("fault: no call " + w[1].text + " (" + names + ")");
  }
  c.log.line("fault " + w[1].text + " after " + w[3].text);
#endif
}

}  // namespace

void register_fault_command() {
  register_script_commands({{"fault", "fault CALL after N\nfault report", cmd_fault}});
}

}  // namespace bench

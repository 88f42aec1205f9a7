// A panel configuration checked as a designer wants it checked: what the
// simulator would skip quietly (an unknown gauge, a malformed line, a second
// key of one name) reported with its line, so a typo does not pass silently.
// The panel itself is still read forgivingly (panel_config.h); this is a pass
// over the same text beside it.
#pragma once

#include <string>
#include <vector>

namespace bench {

class ModuleFile;

struct KnownGauge {
  std::string name;
  int width = 0, height = 0;  // its own picture size; 0 when its bitmap is missing
};

struct KnownModule {
  std::string name;
  std::vector<KnownGauge> gauges;
};

// The modules a panel may name: those found (with their gauges), and the
// names of every module there is, for "did you mean".
struct PanelModules {
  std::vector<KnownModule> modules;
  std::vector<std::string> names;
  // What to say of a module that is not there ("unknown module", "module X
  // is not loaded").
  std::string missing_word = "unknown module";
};

// The gauges of a module and their own sizes, from its records and bitmaps.
KnownModule known_module(ModuleFile& module);

struct PanelIssue {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string text;
};

// Every fault of the panel file's text; `folder` is where its backgrounds are.
std::vector<PanelIssue> check_panel(const std::string& text, const std::string& folder,
                                    const PanelModules& modules);

// "FILE:LINE: TEXT" (or "FILE: TEXT").
std::string issue_text(const std::string& file, const PanelIssue& issue);

}  // namespace bench

// The aircraft's panel configuration as a panel designer or a damaged
// download may leave it: reading never fails, and what it gives is a panel
// the bench can lay out (windows in number order, gauges in their windows'
// order, sizes never negative).
#include "host/panel/panel_config.h"

#include <string>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bench::PanelConfig config = bench::parse_panel_config(text);
  for (size_t i = 0; i < config.windows.size(); ++i) {
    const bench::PanelWindowConfig& w = config.windows[i];
    if (i) fuzz::require(config.windows[i - 1].number < w.number, "windows in number order");
    fuzz::require(w.size_w >= 0 && w.size_h >= 0, "a window's design size is not negative");
    for (size_t g = 1; g < w.gauges.size(); ++g)
      fuzz::require(w.gauges[g - 1].number <= w.gauges[g].number, "gauges in number order");
    for (const bench::PanelGaugeLine& g : w.gauges)
      fuzz::require(g.w >= 0 && g.h >= 0, "a gauge's size is not negative");
    if (w.has_ident)
      fuzz::require(config.by_ident(w.ident) != nullptr, "a window is found by its id");
    (void)bench::panel_window_id(w);
  }
  // The file on disk reads as the same text does.
  const std::string path = fuzz::input_file("panel.cfg", data, size);
  bench::PanelConfig from_file;
  fuzz::require(bench::read_panel_config(path, from_file), "a readable file reads");
  fuzz::require(from_file.windows.size() == config.windows.size(), "file and text read alike");
  return 0;
}

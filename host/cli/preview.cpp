// gauge-preview: draws one gauge of a module for a person checking pictures.
//
//   gauge-preview MODULE GAUGE OUT.png [scale] [N=value] [N:x=value] [N:y=value] [-N] [+N]
//                 [--raw] [--modules DIR]
//
// MODULE is a module name looked up in the module folder (this program's
// folder unless --modules says otherwise), as gauge-bench takes it, or a path.
// The gauge is drawn at rest: placed, installed and updated once, as a panel
// shows it the moment it opens (an altimeter shows its face, not a blank
// disc). --raw draws the records as they are, the module loaded but never
// called. N is a chain index: N=value sets element N's value (icon picture,
// needle value, and a slider's or moving image's y), N:x= and N:y= one axis,
// -N hides the element, +N shows it; an index the gauge does not have is
// refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/element_chain.h"
#include "host/nearest_names.h"
#include "host/panel/host.h"
#include "host/render/render.h"
#include "host/script/last_frame.h"

namespace fs = std::filesystem;
namespace render = bench::render;

namespace {

const char kUsage[] =
    "usage: gauge-preview MODULE GAUGE OUT.png [scale] [N=v] [N:x=v] [N:y=v] [-N] [+N]\n"
    "                     [--raw] [--modules DIR]\n";

std::string program_folder() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

struct Override {
  bool has_value = false, has_x = false, has_y = false;
  double value = 0, x = 0, y = 0;
  int shown = 0;  // -1 hide, +1 show
};

int fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string modules_dir = program_folder();
  bool raw = false;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "--raw") {
      raw = true;
    } else if (arg == "--modules") {
      if (a + 1 >= argc) return fail(std::string("--modules needs a folder\n") + kUsage, 2);
      modules_dir = argv[++a];
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 3) return fail(kUsage, 2);
  const std::string& module_arg = args[0];
  const std::string& gauge_name = args[1];
  const std::string& out = args[2];

  double scale = 1.0;
  std::map<int, Override> overrides;
  for (size_t a = 3; a < args.size(); ++a) {
    const std::string& arg = args[a];
    int n = 0;
    char axis = 0;
    double v = 0;
    char tail = 0;
    if (a == 3 && arg.find('=') == std::string::npos && arg[0] != '-' && arg[0] != '+') {
      scale = std::atof(arg.c_str());
      if (!(scale > 0 && scale <= 16)) return fail("a scale is above 0 and at most 16: " + arg, 2);
    } else if ((arg[0] == '-' || arg[0] == '+') &&
               std::sscanf(arg.c_str() + 1, "%d%c", &n, &tail) == 1) {
      overrides[n].shown = arg[0] == '-' ? -1 : 1;
    } else if (std::sscanf(arg.c_str(), "%d:%c=%lf", &n, &axis, &v) == 3 &&
               (axis == 'x' || axis == 'y')) {
      Override& o = overrides[n];
      (axis == 'x' ? o.has_x : o.has_y) = true;
      (axis == 'x' ? o.x : o.y) = v;
    } else if (std::sscanf(arg.c_str(), "%d=%lf", &n, &v) == 2) {
      Override& o = overrides[n];
      o.has_value = o.has_y = true;
      o.value = o.y = v;
    } else {
      return fail("cannot read " + arg + "\n" + kUsage, 2);
    }
  }

  fs::path path = module_arg;
  if (!path.has_extension() && module_arg.find('/') == std::string::npos)
    path = fs::path(modules_dir) / bench::ModuleFile::file_name(module_arg);

  auto env = bench::make_environment();
  bench::EventLog log;
  bench::Host host(*env, log);
  std::string error;
  std::unique_ptr<bench::ModuleFile> raw_module;
  bench::ModuleFile* module = nullptr;
  if (raw) {
    raw_module = bench::ModuleFile::open(path.string(), &error);
    module = raw_module.get();
  } else {
    module = host.load_module(path.string(), &error);
  }
  if (!module) return fail(error);

  gf::GaugeHeader* gauge = nullptr;
  std::vector<std::string> names;
  for (gf::GaugeHeader* g : module->gauges()) {
    std::string name = g->name ? std::string(g->name, strnlen(g->name, 256)) : "";
    names.push_back(name);
    if (name == gauge_name) gauge = g;
  }
  if (!gauge)
    return fail(module->name() + " has no gauge " + gauge_name +
                bench::did_you_mean(gauge_name, names));
  if (!gauge->elements || !gauge->elements[0]) return fail(gauge_name + " has no elements to draw");

  int count = 0;
  bench::walk_chain(gauge->elements, bench::kMaxChainElements, [&](int, gf::Element*) { ++count; });
  for (const auto& [n, o] : overrides)
    if (n < 0 || n >= count)
      return fail(gauge_name + " has elements 0 to " + std::to_string(count - 1) +
                      "; there is no element " + std::to_string(n),
                  2);

  render::Frame frame;
  bench::Placement* placement = nullptr;
  if (!raw) {
    constexpr uint32_t kPreviewWindow = 1;
    placement = host.place(gauge_name, module, gauge, kPreviewWindow);
    host.user_window("open", kPreviewWindow);
    host.install_pending();
    host.run_frame();
    frame = bench::last_frame(*placement);
  }
  for (const auto& [n, o] : overrides)
    if (o.shown)
      if (gf::Element* e = bench::chain_element(gauge->elements, n, bench::kMaxChainElements))
        e->image_flags =
            o.shown < 0 ? e->image_flags | gf::kHiddenFlag : e->image_flags & ~gf::kHiddenFlag;
  auto indexes = bench::chain_indexes(gauge->elements, bench::kMaxChainElements);
  auto at_rest = frame.values;
  frame.values = [&](const gf::Element& e) {
    render::ElementValues v = at_rest ? at_rest(e) : render::ElementValues{};
    auto i = indexes.find(&e);
    if (i == indexes.end()) return v;
    auto o = overrides.find(i->second);
    if (o == overrides.end()) return v;
    if (o->second.has_value) v.value = o->second.value;
    if (o->second.has_x) v.x = o->second.x;
    if (o->second.has_y) v.y = o->second.y;
    return v;
  };

  const gf::Element* first = gauge->elements[0];
  const render::Image image =
      render::render_gauge(first, module->bitmaps().source(), frame, scale);
  int status = 0;
  if (image.empty()) {
    status = fail(gauge_name + ": its background bitmap " + std::to_string(first->bitmap) +
                  " is not in the module");
  } else {
    // Over a panel grey, as a designer would see the gauge on a panel.
    render::Image board(image.width(), image.height(), {96, 104, 96, 255});
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.at(x, y).a) board.at(x, y) = image.at(x, y);
    if (!render::write_png(board, out)) status = fail("cannot write " + out);
  }
  if (!raw) host.unload_all();
  return status;
}

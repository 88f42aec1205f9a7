// gauge-preview: draws one gauge of a Linux module build from the module's
// own resource table, without running it, for a person checking pictures:
//
//   gauge-preview MODULE.so GAUGE OUT.png [scale] [N=value] [N:x=value] [N:y=value] [-N]
//
// N is a chain index: N=value sets element N's value (icon picture, needle
// value, and a slider's or moving image's y), N:x= and N:y= one axis, -N
// hides the element, +N shows it. The module is loaded but never called.
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "host/element_chain.h"
#include "host/render/render.h"
#include "platform/resource_table.h"

namespace render = bench::render;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s MODULE.so GAUGE OUT.png [scale] [N=v] [N:x=v] [N:y=v] [-N] [+N]\n",
                 argv[0]);
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  const auto* linkage = static_cast<const gf::LinkageHead*>(dlsym(module, "Linkage"));
  const auto* resources =
      static_cast<const gauge_resource*>(dlsym(module, GAUGE_RESOURCE_TABLE_SYMBOL));
  if (!linkage) {
    std::fprintf(stderr, "%s: no Linkage\n", argv[1]);
    return 1;
  }
  const gf::GaugeHeader* gauge = nullptr;
  for (int i = 0; i < 1000 && linkage->gauges[i]; ++i)
    if (std::strcmp(linkage->gauges[i]->name, argv[2]) == 0) gauge = linkage->gauges[i];
  if (!gauge || !gauge->elements || !gauge->elements[0]) {
    std::fprintf(stderr, "%s: no gauge %s\n", argv[1], argv[2]);
    return 1;
  }

  render::BitmapCache cache([resources](uint32_t id) -> render::BitmapCache::Bytes {
    for (const gauge_resource* r = resources; r && r->type; ++r)
      if (r->id == id && strcasecmp(r->type, "BITMAP") == 0) return {r->data, r->size};
    return {};
  });
  const render::BitmapSource source = cache.source();

  double scale = 1.0;
  std::map<int, render::ElementValues> by_index;
  gf::Element* first = gauge->elements[0];
  auto element = [gauge](int n) {
    return bench::chain_element(gauge->elements, n, bench::kMaxChainElements);
  };
  for (int a = 4; a < argc; ++a) {
    const std::string arg = argv[a];
    int n = 0;
    char axis = 0;
    double v = 0;
    if (a == 4 && arg.find('=') == std::string::npos && arg[0] != '-' && arg[0] != '+') {
      scale = std::atof(arg.c_str());
    } else if ((arg[0] == '-' || arg[0] == '+') && std::sscanf(arg.c_str() + 1, "%d", &n) == 1) {
      if (gf::Element* e = element(n))
        e->image_flags =
            arg[0] == '-' ? e->image_flags | gf::kHiddenFlag : e->image_flags & ~gf::kHiddenFlag;
    } else if (std::sscanf(arg.c_str(), "%d:%c=%lf", &n, &axis, &v) == 3) {
      (axis == 'x' ? by_index[n].x : by_index[n].y) = v;
    } else if (std::sscanf(arg.c_str(), "%d=%lf", &n, &v) == 2) {
      by_index[n].value = by_index[n].y = v;
    } else {
      std::fprintf(stderr, "cannot read %s\n", arg.c_str());
      return 2;
    }
  }
  std::map<const gf::Element*, render::ElementValues> values;
  for (const auto& [n, v] : by_index)
    if (const gf::Element* e = element(n)) values[e] = v;
  render::Frame frame;
  frame.values = [&values](const gf::Element& e) {
    auto it = values.find(&e);
    return it == values.end() ? render::ElementValues{} : it->second;
  };
  const render::Image image = render::render_gauge(first, source, frame, scale);
  if (image.empty()) {
    std::fprintf(stderr, "%s: its background bitmap %u is not in the module\n", argv[2],
                 first->bitmap);
    return 1;
  }
  // Over a panel grey, as a designer would see the gauge on a panel.
  render::Image board(image.width(), image.height(), {96, 104, 96, 255});
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y).a) board.at(x, y) = image.at(x, y);
  if (!render::write_png(board, argv[3])) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

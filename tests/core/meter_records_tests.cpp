// The tachometers' and the Hobbs meter's definition records as the host reads
// them from the module file, every field of every kind they use (needle
// tables, string fonts and colours, drum ranges) against meter_records.txt,
// which is written from the gauge tables.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gauge_frame/abi.h"

namespace {

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

std::string token(const gf::TokenVar& t) { return std::to_string(t.id); }

std::string describe(gf::GaugeHeader* g) {
  std::ostringstream out;
  out << g->name << " " << g->width_mm << " mm, " << (g->callback ? "callback" : "no callback")
      << "\n";
  static const char* const kKinds[] = {"static image", "needle",       "string", "slider",
                                       "icon",         "moving image", "sprite"};
  gf::Element* e = g->elements ? g->elements[0] : nullptr;
  for (int n = 0; e; ++n) {
    out << "  #" << n << " " << (e->kind < 7 ? kKinds[e->kind] : "kind?") << " ";
    if (e->bitmap == gf::kNoBitmap)
      out << "none";
    else
      out << e->bitmap;
    out << " at " << e->x << "," << e->y << " flags " << hex(e->image_flags);
    if (e->offset_x || e->offset_y) out << " offset " << e->offset_x << "," << e->offset_y;
    if (e->failures) out << " failures";
    if (e->kind == gf::kIcon) {
      auto* icon = reinterpret_cast<gf::IconElement700*>(e);
      out << " pictures " << icon->pictures << " token " << token(icon->token) << " mode "
          << icon->mode << (icon->callback ? " callback" : "");
    } else if (e->kind == gf::kNeedle) {
      auto* needle = reinterpret_cast<gf::NeedleElement*>(e);
      out << " token " << token(needle->token) << " rate " << needle->rate_limit
          << (needle->callback ? " callback" : "") << " table";
      for (uint32_t i = 0; i < needle->table_entries; ++i)
        out << " (" << needle->table[i].x << "," << needle->table[i].y << ","
            << needle->table[i].value << ")";
    } else if (e->kind == gf::kString) {
      auto* s = reinterpret_cast<gf::StringElement*>(e);
      out << " tokens " << token(s->token[0]) << "," << token(s->token[1]) << ","
          << token(s->token[2]) << " box " << s->box_w << "x" << s->box_h << " colours "
          << hex(s->text_colour) << "," << hex(s->background_colour) << ","
          << hex(s->highlight_colour) << " font "
          << std::string(s->font_face, strnlen(s->font_face, 32)) << " " << s->font_weight
          << " charset " << s->charset << " format " << hex(s->format_flags) << " max "
          << s->max_length << (s->callback ? " callback" : "");
    } else if (e->kind == gf::kMovingImage) {
      auto* m = reinterpret_cast<gf::MovingImageElement*>(e);
      out << " x " << token(m->x_token) << " " << m->x_min << ".." << m->x_max
          << (m->x_callback ? " callback" : "") << " y " << token(m->y_token) << " " << m->y_min
          << ".." << m->y_max << (m->y_callback ? " callback" : "");
    }
    if (e->gauge != g) out << " (not this gauge's)";
    out << "\n";
    e = e->children ? e->children[0] : nullptr;
  }
  static const char* const kEntries[] = {"end", "parent", "child", "parent end", "tooltip"};
  for (gf::MouseRect* m = g->mouse; m; ++m) {
    out << "  " << (m->kind < 5 ? kEntries[m->kind] : "entry?");
    if (m->kind == gf::kMouseTooltip) {
      out << " \"" << (m->tooltip ? m->tooltip : "") << "\"";
    } else if (m->kind == gf::kMouseParent || m->kind == gf::kMouseChild) {
      out << " " << m->x << "," << m->y << "," << m->w << "," << m->h;
      if (m->kind == gf::kMouseChild)
        out << " cursor " << m->cursor << " mask " << hex(m->event_mask);
      if (m->help_id) out << " help " << hex(m->help_id);
      if (m->key_event) out << " event " << m->key_event;
      if (m->handler) out << " handler";
    }
    out << "\n";
    if (m->kind == gf::kMouseEnd || m->kind > gf::kMouseTooltip) break;
  }
  return out.str();
}

TEST(MeterRecords, AreThoseOfTheGaugeTables) {
  void* module = dlopen(MH409CORE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* linkage = static_cast<gf::LinkageHead*>(dlsym(module, "Linkage"));
  ASSERT_NE(linkage, nullptr);

  std::map<std::string, std::string> expected;
  std::ifstream in(METER_RECORDS);
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] != ' ') name = line.substr(0, line.find(' '));
    expected[name] += line + "\n";
  }
  ASSERT_EQ(expected.size(), 4u) << METER_RECORDS;
  for (const auto& [gauge, text] : expected) {
    gf::GaugeHeader* found = nullptr;
    for (gf::GaugeHeader* const* g = linkage->gauges; *g; ++g)
      if (std::strcmp((*g)->name, gauge.c_str()) == 0) found = *g;
    ASSERT_NE(found, nullptr) << gauge;
    EXPECT_EQ(describe(found), text);
  }
  dlclose(module);
}

}  // namespace

// A gauge's definition records as the host reads them from the module file,
// one line per element and per mouse entry, in the words of the gauge tables:
// every field the module sets, and a note where a host-owned word or the
// chain's shape is not as it must be. The record files in this folder hold
// the expected text, written from the gauge tables.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gauge_frame/abi.h"

namespace gauge_records {

// Prints uppercase digits after a lowercase 0x, without padding: 48 gives 0x30 and 0 gives 0x0.
// The longest result, ten characters and the terminator, fits the buffer.
inline std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// Appends the part of an element's line that depends on its kind. The kind alone decides which
// structure the pointer is cast to, so each test must stay paired with its cast. A kind without a
// branch adds nothing. Callbacks show only as present or absent, since their addresses can change
// from load to load.
inline void describe_element(std::ostringstream& out, gf::Element* e) {
  if (e->kind == gf::kIcon) {
    auto* icon = reinterpret_cast<gf::IconElement700*>(e);
    out << " pictures " << icon->pictures << " token " << icon->token.id << " mode " << icon->mode
        << (icon->callback ? " callback" : "");
  } else if (e->kind == gf::kSlider) {
    auto* s = reinterpret_cast<gf::SliderElement*>(e);
    out << " x " << s->x_token.id << " scale " << s->x_scale << (s->x_callback ? " callback" : "")
        << " y " << s->y_token.id << " scale " << s->y_scale << (s->y_callback ? " callback" : "");
  } else if (e->kind == gf::kNeedle) {
    auto* needle = reinterpret_cast<gf::NeedleElement*>(e);
    out << " token " << needle->token.id << " rate " << needle->rate_limit
        << (needle->callback ? " callback" : "") << " table";
    // The table carries its own count, so every entry is printed, in table order.
    for (uint32_t i = 0; i < needle->table_entries; ++i)
      out << " (" << needle->table[i].x << "," << needle->table[i].y << ","
          << needle->table[i].value << ")";
  } else if (e->kind == gf::kString) {
    auto* s = reinterpret_cast<gf::StringElement*>(e);
    // The face name is a fixed array that may be full with no terminator, hence the bounded
    // length.
    out << " tokens " << s->token[0].id << "," << s->token[1].id << "," << s->token[2].id
        << " box " << s->box_w << "x" << s->box_h << " colours " << hex(s->text_colour) << ","
        << hex(s->background_colour) << "," << hex(s->highlight_colour) << " font "
        << std::string(s->font_face, strnlen(s->font_face, sizeof s->font_face)) << " "
        << s->font_weight << " charset " << s->charset << " format " << hex(s->format_flags)
        << " max " << s->max_length << (s->callback ? " callback" : "");
  } else if (e->kind == gf::kSprite) {
    auto* s = reinterpret_cast<gf::SpriteElement*>(e);
    out << " x " << s->x_token.id << " scale " << s->x_scale << " y " << s->y_token.id
        << " scale " << s->y_scale << (s->y_callback ? " callback" : "") << " rotation "
        << s->rotation_token.id << " scale " << s->rotation_scale << " texture "
        << s->texture_scale_x << "," << s->texture_scale_y
        << (s->x_callback || s->rotation_callback ? " (callbacks set)" : "");
  } else if (e->kind == gf::kMovingImage) {
    auto* m = reinterpret_cast<gf::MovingImageElement*>(e);
    out << " x " << m->x_token.id << " " << m->x_min << ".." << m->x_max
        << (m->x_callback ? " callback" : "") << " y " << m->y_token.id << " " << m->y_min
        << ".." << m->y_max << (m->y_callback ? " callback" : "");
  }
}

// Builds the whole record as one string: a header line, the element lines, then the mouse lines.
// The tests compare it exactly with the record file's text, so a changed space or word here breaks
// every affected record. Floating-point fields print with the stream's default six significant
// digits: 0.1234567 would read 0.123457.
inline std::string describe(gf::GaugeHeader* g) {
  std::ostringstream out;
  out << g->name << " " << g->width_mm << " mm, " << (g->callback ? "callback" : "no callback");
  if (g->height_mm || g->user_data || g->parameters || g->reserved) out << " (header words set)";
  out << "\n";
  // Indexed by the element's kind, so the order must follow the kind numbers and the length must
  // match the bound tested below.
  static const char* const kKinds[] = {"static image", "needle",       "string", "slider",
                                       "icon",         "moving image", "sprite"};
  // Only the first entry of the list is followed. A null list leaves the record without element
  // lines.
  gf::Element* e = g->elements ? g->elements[0] : nullptr;
  for (int n = 0; e; ++n) {
    out << "  #" << n << " " << (e->kind < 7 ? kKinds[e->kind] : "kind?") << " ";
    if (e->bitmap == gf::kNoBitmap)
      out << "none";
    else
      out << e->bitmap;
    out << " at " << e->x << "," << e->y << " flags " << hex(e->image_flags);
    if (e->offset_x || e->offset_y) out << " offset " << e->offset_x << "," << e->offset_y;
    if (e->failures) {
      out << " failures";
      // A zero key ends the failure list and is not printed.
      for (gf::FailureEntry* f = e->failures; f->key; ++f)
        out << " (" << hex(f->key) << "," << f->action << ")";
    }
    describe_element(out, e);
    if (e->gauge != g) out << " (not this gauge's)";
    // The second child is looked at only after a first one, as a null ends the list. It is noted
    // but not described, because the walk goes down first children only.
    if (e->children && e->children[0] && e->children[1]) out << " (two children)";
    out << "\n";
    e = e->children ? e->children[0] : nullptr;
  }
  static const char* const kEntries[] = {"end", "parent", "child", "parent end", "tooltip"};
  // Stepping through the array never makes the pointer null, so a list that exists is left only by
  // the break at the bottom.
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
    // The two closing entries carry no data: every word must be zero except the cursor, whose idle
    // value is -1.
    bool marker = m->kind == gf::kMouseEnd || m->kind == gf::kMouseParentEnd;
    if (m->zero || (marker && (m->x || m->y || m->w || m->h || m->cursor != -1 || m->help_id ||
                               m->event_mask || m->key_event || m->handler)))
      out << " (words set)";
    out << "\n";
    // Tested after printing, so the end entry gets its line too. An unknown kind also stops the
    // walk, since nothing then shows where the list ends.
    if (m->kind == gf::kMouseEnd || m->kind > gf::kMouseTooltip) break;
  }
  return out.str();
}

// The expected records of a record file, gauge by gauge; '#' lines are notes.
inline std::map<std::string, std::string> read_records(const char* path) {
  std::map<std::string, std::string> gauges;
  // A file that can't be opened yields an empty map, which callers must check for.
  std::ifstream in(path);
  std::string line, name;
  while (std::getline(in, line)) {
    // Only a '#' in the first column marks a note; element lines such as "  #0 needle" are
    // indented and kept.
    if (line.empty() || line[0] == '#') continue;
    // An unindented line starts a gauge, keyed by its text up to the first space; indented lines
    // go to the latest key.
    if (line[0] != ' ') name = line.substr(0, line.find(' '));
    gauges[name] += line + "\n";
  }
  return gauges;
}

}  // namespace gauge_records

// The Linux bench's environment: the modules link the portable platform
// backend, and this reads and sets its state through the control API.
#include <cstring>
#include <map>

#include "host/environment.h"
#include "platform/portable/control.h"
#include "platform/portable/draw_control.h"

namespace bench {
namespace {

// Owns the pixel memory of its surfaces and passes the rest on to the platform backend. The
// control calls take no instance, so two environments alive at once would share that state, and
// creating or destroying one resets it for the other.
class PortableEnvironment final : public Environment {
 public:
  PortableEnvironment() { platctl_reset(); }
  ~PortableEnvironment() override {
    // Released while surfaces_ still holds the pixels, because the backend was given pointers into
    // them.
    for (auto& [context, pixels] : surfaces_) plat_draw_bench_release(context);
    platctl_reset();
  }

  void* create_surface(int32_t width, int32_t height) override {
    // The limits keep one buffer to 8192 * 8192 * 4 = 268,435,456 bytes.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    plat_surface* s = plat_draw_bench_surface(pixels.data(), width, height);
    if (!s) return nullptr;
    // The vector's buffer does not move when the vector itself is moved.
    surfaces_[s] = std::move(pixels);
    // The returned handle is also the map key by which the other surface methods find the pixels.
    return s;
  }
  void release_surface(void* context) override {
    auto it = surfaces_.find(static_cast<plat_surface*>(context));
    // A handle that is not in the map, such as one released before, is ignored.
    if (it == surfaces_.end()) return;
    // Must come before the erase, which frees the memory the surface draws into.
    plat_draw_bench_release(it->first);
    surfaces_.erase(it);
  }
  bool surface_pixels(void* context, std::vector<uint8_t>& rgba) override {
    auto it = surfaces_.find(static_cast<plat_surface*>(context));
    if (it == surfaces_.end()) {
      rgba.clear();
      return false;
    }
    // A copy, so later drawing does not change what the caller holds.
    rgba = it->second;
    return true;
  }
  std::vector<DrawnText> take_surface_texts(void* context) override {
    std::vector<DrawnText> out;
    auto it = surfaces_.find(static_cast<plat_surface*>(context));
    if (it == surfaces_.end()) return out;
    plat_surface* s = it->first;
    int32_t n = plat_draw_bench_text_count(s);
    for (int32_t i = 0; i < n; ++i) {
      const plat_drawn_text* t = plat_draw_bench_text(s, i);
      if (!t) continue;
      DrawnText d;
      // Texts and face names are copied into strings of our own before the backend's list is
      // cleared below; a null becomes an empty string.
      d.text = t->text ? t->text : "";
      d.left = t->rect.left;
      d.top = t->rect.top;
      d.right = t->rect.right;
      d.bottom = t->rect.bottom;
      d.flags = t->flags;
      d.colour = t->colour;
      d.face = t->face ? t->face : "";
      d.font_height = t->font_height;
      d.font_weight = t->font_weight;
      out.push_back(std::move(d));
    }
    // Clearing makes this a take: the next call returns just what was drawn since.
    plat_draw_bench_clear_texts(s);
    return out;
  }

  void set_process_path(const std::string& path) override {
    platctl_set_process_path(path.c_str());
  }
  void add_window(const std::string& class_name, const std::string& title) override {
    platctl_add_window(class_name.c_str(), title.c_str(), nullptr);
  }
  void clear_windows() override { platctl_clear_windows(); }
  void set_sound_device_available(bool available) override {
    platctl_set_sound_device_available(available ? 1 : 0);
  }
  void set_tick_count(uint32_t ms) override { platctl_set_tick_count(ms); }
  void set_key_down(int virtual_key, bool down) override {
    platctl_set_key_down(virtual_key, down ? 1 : 0);
  }
  // The modules' resources are found through their own embedded table, so a
  // Linux module needs no preparation.
  void prepare_module(void*) override {}

  std::vector<SoundBufferState> sound_buffers() override {
    std::vector<SoundBufferState> out;
    uint32_t n = platctl_sound_buffer_count();
    // Sound buffers are numbered from 1 to n, unlike texts and message boxes, which count from 0.
    for (uint32_t i = 1; i <= n; ++i) {
      SoundBufferState b;
      // A number the backend gives no state for is left out, so a position in the result need not
      // match the buffer's number.
      if (!platctl_sound_buffer(int(i), &b)) continue;
      out.push_back(std::move(b));
    }
    return out;
  }
  int sound_devices_open() override { return platctl_sound_devices_open(); }
  int stale_sound_calls() override { return platctl_sound_stale_calls(); }
  int draw_objects() override { return plat_draw_bench_object_count(); }

  std::vector<MessageBoxRecord> message_boxes() override {
    std::vector<MessageBoxRecord> out;
    uint32_t n = platctl_message_box_count();
    for (uint32_t i = 0; i < n; ++i) {
      platctl_message_box_record r{};
      if (!platctl_message_box(i, &r)) continue;
      MessageBoxRecord m;
      m.text = r.text ? r.text : "";
      m.caption = r.caption ? r.caption : "";
      m.flags = r.flags;
      m.owned = r.owned != 0;
      out.push_back(std::move(m));
    }
    return out;
  }

 private:
  // Maps each live surface to the pixels it draws into. A vector here must not be resized while
  // its surface lives, since the backend keeps the buffer's address.
  std::map<plat_surface*, std::vector<uint8_t>> surfaces_;
};

}  // namespace

std::unique_ptr<Environment> make_environment() { return std::make_unique<PortableEnvironment>(); }

}  // namespace bench

#include "core/services/sound.h"

#include <cstring>
#include <new>

#include "gauge_frame/sim_window.h"

namespace core {

bool sound_ok = true;
SoundDevice sound_device = nullptr;
uint32_t sound_module_handle = 0;

Sound snd_click, snd_toggle, snd_knob;
Sound snd_radio_loop_1, snd_radio_loop_2, snd_radio_loop_3, snd_radio_loop_4;
Sound snd_adf_loop;
Sound snd_clear, snd_gyro_up, snd_gyro_down, snd_fuel_pump, snd_brake_on, snd_brake_off,
    snd_fuel_select, snd_door_open, snd_door_close;

const char kSoundWarningCaption[] = "Moorhen Pipit III";
const char kSoundWarningText[] =
    "There is a problem with DirectSound.\n"
    "Check the FS2002\\Sound\\Moorhen K409\n"
    "folder for missing files or re-install\n"
    "the product.\n";

namespace {

constexpr uint32_t kBufferFlags = PLAT_SOUND_CTRL_FREQUENCY | PLAT_SOUND_CTRL_PAN |
                                  PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_GLOBAL_FOCUS;  // 0x80E0
constexpr uint32_t kMessageBoxExclamation = 0x30;
constexpr size_t kPathSize = 260;

struct ResourceSound {
  Sound* sound;
  uint32_t id;
};
constexpr ResourceSound kResourceSounds[] = {
    {&snd_click, 24576},        {&snd_toggle, 24608},       {&snd_knob, 24624},
    {&snd_radio_loop_1, 24640}, {&snd_radio_loop_2, 24640}, {&snd_radio_loop_3, 24640},
    {&snd_radio_loop_4, 24640}, {&snd_adf_loop, 24672},
};

struct FileSound {
  Sound* sound;
  const char* path;
};
constexpr FileSound kFileSounds[] = {
    {&snd_clear, "\\Sound\\Moorhen K409\\CLEAR.wav"},
    {&snd_gyro_up, "\\Sound\\Moorhen K409\\MH409_GYRO_UP.WAV"},
    {&snd_gyro_down, "\\Sound\\Moorhen K409\\MH409_GYRO_DN.WAV"},
    {&snd_fuel_pump, "\\Sound\\Moorhen K409\\409_FP.WAV"},
    {&snd_brake_on, "\\Sound\\Moorhen K409\\MH409_BRAKE ON.wav"},
    {&snd_brake_off, "\\Sound\\Moorhen K409\\MH409_BRAKE OFF.wav"},
    {&snd_fuel_select, "\\Sound\\Moorhen K409\\MH409_FUEL_SELECT.wav"},
    {&snd_door_open, "\\Sound\\Moorhen K409\\MH409_DOOR_OPEN.wav"},
    {&snd_door_close, "\\Sound\\Moorhen K409\\MH409_DOOR_CLOSE.wav"},
};

// Release order of KEY's removal (not the creation order: the ADF loop goes
// after the fuel selector).
Sound* const kReleaseOrder[] = {
    &snd_click,        &snd_toggle,       &snd_knob,      &snd_radio_loop_1, &snd_radio_loop_2,
    &snd_radio_loop_3, &snd_radio_loop_4, &snd_clear,     &snd_gyro_up,      &snd_gyro_down,
    &snd_fuel_pump,    &snd_brake_on,     &snd_brake_off, &snd_fuel_select,  &snd_adf_loop,
    &snd_door_open,    &snd_door_close,
};
static_assert(sizeof kReleaseOrder / sizeof kReleaseOrder[0] ==
                  sizeof kResourceSounds / sizeof kResourceSounds[0] +
                      sizeof kFileSounds / sizeof kFileSounds[0],
              "every sound is released");

bool warning_shown = false;

Sound fail() {
  sound_ok = false;
  return nullptr;
}

// A failed operation on a live sound: the sound is of no further use, and
// with `sound_ok` cleared nothing would ever free it, so free it now.
int drop(Sound& sound) {
  sound_ok = false;
  plat_sound_release(sound);
  sound = nullptr;
  return 0;
}

}  // namespace

int sound_open_device(void* window) {
  sound_device = nullptr;
  if (!sound_ok) return 0;
  if (!plat_sound_open(window, &sound_device) || !sound_device) {
    sound_device = nullptr;
    sound_ok = false;
    return 0;
  }
  return 1;
}

Sound sound_load_riff(SoundDevice device, plat_riff* source) {
  if (!source) return fail();
  plat_riff_chunk wave{}, fmt{}, data{};
  plat_wave_format format{};
  uint8_t* bytes = nullptr;
  Sound sound = nullptr;
  bool ok = false;

  do {
    if (!plat_riff_descend(source, &wave, nullptr, plat_fourcc('W', 'A', 'V', 'E'), 1)) break;
    if (!plat_riff_descend(source, &fmt, &wave, plat_fourcc('f', 'm', 't', ' '), 0)) break;
    // The record is 18 bytes even when the chunk is shorter: the read runs
    // on into what follows, and bytes the source does not have stay zero.
    if (plat_riff_read(source, &format, sizeof format) < 0) break;
    if (!plat_riff_ascend(source, &fmt)) break;
    if (!plat_riff_descend(source, &data, &wave, plat_fourcc('d', 'a', 't', 'a'), 0)) break;
    // A buffer of no bytes, or of no channels or frame size, cannot play.
    if (data.size == 0 || data.size > 0x7FFFFFFFu) break;
    // Nor can one that claims more than the source holds: refuse it before
    // allocating for it.
    uint32_t source_size = plat_riff_source_size(source);
    if (data.data_offset > source_size || data.size > source_size - data.data_offset) break;
    if (format.channels == 0 || format.block_align == 0) break;
    bytes = new (std::nothrow) uint8_t[data.size];
    if (!bytes) break;
    // A chunk that claims more than the source holds reads short.
    if (plat_riff_read(source, bytes, int32_t(data.size)) != int32_t(data.size)) break;
    ok = true;
  } while (false);
  plat_riff_close(source);

  if (ok && plat_sound_create_buffer(device, &format, data.size, kBufferFlags, &sound) && sound &&
      plat_sound_fill(sound, bytes, data.size) && plat_sound_set_position(sound, 0)) {
    delete[] bytes;
    return sound;
  }
  delete[] bytes;
  if (sound) plat_sound_release(sound);
  return fail();
}

Sound sound_load_resource(SoundDevice device, uint32_t resource_id, uint32_t module_handle) {
  if (!sound_ok) return nullptr;
  const void* data = nullptr;
  uint32_t size = 0;
  if (!plat_resource_find(module_handle, "WAVE", resource_id, &data, &size) || !data) return fail();
  return sound_load_riff(device, plat_riff_open_memory(data, size));
}

Sound sound_load_file(SoundDevice device, const char* relative) {
  if (!sound_ok) return nullptr;
  char path[kPathSize];
  if (!simulator_path(relative, path, sizeof path)) return fail();
  return sound_load_riff(device, plat_riff_open_file(path));
}

int sound_play(Sound& sound, int loop) {
  if (!sound_ok || !sound) return 0;
  return plat_sound_play(sound, loop) ? 1 : drop(sound);
}

int sound_stop(Sound& sound) {
  if (!sound_ok || !sound) return 0;
  return plat_sound_stop(sound) ? 1 : drop(sound);
}

int sound_rewind(Sound& sound, uint32_t position) {
  if (!sound_ok || !sound) return 0;
  return plat_sound_set_position(sound, position) ? 1 : drop(sound);
}

int sound_set_volume(Sound& sound, int32_t attenuation) {
  if (!sound_ok || !sound) return 0;
  return plat_sound_set_volume(sound, attenuation) ? 1 : drop(sound);
}

// Frees whatever exists, silenced player or not: sounds made before a
// failure would otherwise outlive the module.
void sound_release(Sound& sound) {
  if (!sound) return;
  plat_sound_release(sound);
  sound = nullptr;
}

void sound_release(SoundDevice& device) {
  if (!device) return;
  plat_sound_close(device);
  device = nullptr;
}

void* find_sim_window() {
  char path[kPathSize];
  uint32_t length = plat_process_path(path, sizeof path);
  path[length < sizeof path ? length : 0] = '\0';
  return plat_find_window(gf::sim_window_class(path));
}

bool simulator_path(const char* relative, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!relative) return false;
  char exe[kPathSize];
  uint32_t length = plat_process_path(exe, sizeof exe);
  if (length == 0 || length >= sizeof exe) return false;
  exe[length] = '\0';
  size_t folder = 0;  // drive and folder, up to and with the last separator
  for (size_t i = 0; i < length; ++i)
    if (exe[i] == '\\' || exe[i] == '/' || exe[i] == ':') folder = i + 1;
  size_t tail = std::strlen(relative);
  if (folder + tail + 1 > size) return false;
  std::memcpy(out, exe, folder);
  std::memcpy(out + folder, relative, tail + 1);
  return true;
}

bool sound_setup(uint32_t module_handle) {
  // A repeated install replaces the set: the old one goes first.
  sound_teardown();
  sound_module_handle = module_handle;
  void* window = find_sim_window();
  bool result = sound_open_device(window) != 0;
  for (const ResourceSound& r : kResourceSounds) {
    *r.sound = sound_load_resource(sound_device, r.id, sound_module_handle);
    if (!*r.sound) result = false;
  }
  for (const FileSound& f : kFileSounds) {
    *f.sound = sound_load_file(sound_device, f.path);
    if (!*f.sound) result = false;
  }
  if (!warning_shown) {
    if (!result)
      plat_message_box(window, kSoundWarningText, kSoundWarningCaption, kMessageBoxExclamation);
    warning_shown = true;
  }
  return result;
}

void sound_teardown() {
  for (Sound* sound : kReleaseOrder) sound_release(*sound);
  sound_release(sound_device);
}

}  // namespace core

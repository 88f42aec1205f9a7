// Sound effects of mh409core: one device, one static playback buffer per
// sound, each filled once with the whole PCM data of a WAV taken from a WAVE
// resource of the module or from a file below the simulator's folder.
//
// Every failure is quiet: it clears `sound_ok` for good, and from then on the
// whole player does nothing, so the cockpit carries on silently.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace core {

using Sound = plat_sound_buffer*;
using SoundDevice = plat_sound_device*;

// False once anything has gone wrong; nothing sets it again while loaded.
extern bool sound_ok;
extern SoundDevice sound_device;
// The module's resource handle, as the host passed it at KEY's install.
extern uint32_t sound_module_handle;

// The named sounds, in creation order.
extern Sound snd_click, snd_toggle, snd_knob;
extern Sound snd_radio_loop_1, snd_radio_loop_2, snd_radio_loop_3, snd_radio_loop_4;
extern Sound snd_adf_loop;
extern Sound snd_clear, snd_gyro_up, snd_gyro_down, snd_fuel_pump, snd_brake_on, snd_brake_off,
    snd_fuel_select, snd_door_open, snd_door_close;

// Every operation returns 1 on success and 0 on failure; callers need not look.
int sound_open_device(void* window);
Sound sound_load_resource(SoundDevice device, uint32_t resource_id, uint32_t module_handle);
// `relative` begins with a backslash: "\Sound\Moorhen K409\CLEAR.wav".
Sound sound_load_file(SoundDevice device, const char* relative);
// The step both loads share: parse an opened RIFF source (which it closes)
// into a new buffer. Exposed for the parser's tests.
Sound sound_load_riff(SoundDevice device, plat_riff* source);

// These do nothing on a null sound. A failure clears `sound_ok` and drops
// the sound (released, reference null), so no gauge touches it again.
int sound_play(Sound& sound, int loop);
int sound_stop(Sound& sound);
int sound_rewind(Sound& sound, uint32_t position);
// Attenuation in hundredths of a decibel: 0 full volume, -10000 silent.
int sound_set_volume(Sound& sound, int32_t attenuation);
void sound_release(Sound& sound);
void sound_release(SoundDevice& device);

// The simulator's main window, which owns the device and the warning box.
void* find_sim_window();
// Drive and folder of the simulator's executable followed by `relative`.
// False (and `out` empty) if it does not fit in `size` bytes.
bool simulator_path(const char* relative, char* out, size_t size);

// Service 2 and service 12 of KEY: create every sound of the module (warning
// once per module lifetime if anything is missing), and release them all.
// Returns the set-up result: true when the device and every sound exist.
bool sound_setup(uint32_t module_handle);
void sound_teardown();

// The warning box, as the pilot sees it.
extern const char kSoundWarningCaption[];
extern const char kSoundWarningText[];

}  // namespace core

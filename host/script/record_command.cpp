#include "host/script/record_command.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/render/render.h"
#include "host/script/script.h"
#include "host/script/snapshot.h"

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
extern char** environ;
#endif

namespace bench {
namespace {

namespace fs = std::filesystem;

// One recording: ffmpeg reads raw RGBA frames from a pipe. The clock of the
// video is the bench's clock, so a scenario's minute is the video's minute
// however fast the bench ran it.
class Recorder {
 public:
  Recorder(Host& host, Environment& env, uint32_t window, double fps, int width, int height)
      : host_(host), env_(env), window_(window), fps_(fps), width_(width), height_(height) {}
  ~Recorder() { finish(); }

  bool start(const std::string& file, std::string* error) {
#if defined(_WIN32)
    (void)file;
    *error = "recording needs the Linux bench";
    return false;
#else
    bool gif = fs::path(file).extension() == ".gif";
    std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    std::string rate = std::to_string(fps_);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f",     "rawvideo",     "-pix_fmt",  "rgba",  "-s",
                                     size,     "-r",           rate,        "-i",    "pipe:0"};
    if (gif) {
      args.insert(
          args.end(),
          {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse", "-f", "gif"});
    } else {
      // Even sizes: the video's colour planes are half the picture's.
      args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libvpx-vp9", "-b:v",
                               "0", "-crf", "40", "-deadline", "realtime", "-cpu-used", "8",
                               "-pix_fmt", "yuv420p", "-f", "webm"});
    }
    // The file is one argument of its own, never read by a shell, so no
    // name a script gives can run a command.
    args.push_back(file);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
      *error = "record: no pipe to ffmpeg";
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawnp(&pid_, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      pid_ = -1;
      *error = "record: ffmpeg cannot be started (install the Debian package ffmpeg)";
      return false;
    }
    pipe_ = fds[1];
    // A recorder that has died must fail the write, not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    start_tick_ = host_.aircraft().tick_count();
    capture();
    return true;
#endif
  }

  // Called after every frame: writes as many frames as the clock has moved
  // on, the latest picture repeated when the clock jumped.
  void capture() {
    if (pipe_ < 0) return;
    uint32_t elapsed = host_.aircraft().tick_count() - start_tick_;
    uint64_t due = uint64_t(std::floor(double(elapsed) * fps_ / 1000.0)) + 1;
    if (frames_ >= due) return;
    render::Image picture = draw_window(host_, env_, window_, width_, height_);
    std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_ && y < picture.height(); ++y)
      for (int x = 0; x < width_ && x < picture.width(); ++x) {
        const render::Rgba& px = picture.at(x, y);
        uint8_t* out = &rgba[(size_t(y) * size_t(width_) + size_t(x)) * 4];
        out[0] = px.r;
        out[1] = px.g;
        out[2] = px.b;
        out[3] = 255;
      }
    // At most a minute of repeats: a clock set far ahead is not a film of one picture.
    uint64_t most = uint64_t(fps_ * 60);
    if (due - frames_ > most) frames_ = due - most;
    while (frames_ < due && pipe_ >= 0) {
      if (!write_all(rgba.data(), rgba.size())) failed_ = true;
      ++frames_;
    }
  }

  // Closes the pipe and waits for ffmpeg; true when it wrote the file.
  bool finish() {
#if !defined(_WIN32)
    if (pipe_ >= 0) {
      close(pipe_);
      pipe_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      ok_ = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
#endif
    return ok_;
  }

  uint64_t frames() const { return frames_; }

 private:
  bool write_all(const uint8_t* data, size_t size) {
#if defined(_WIN32)
    (void)data;
    (void)size;
    return false;
#else
    while (size > 0) {
      ssize_t n = write(pipe_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(pipe_);
        pipe_ = -1;
        return false;
      }
      data += n;
      size -= size_t(n);
    }
    return true;
#endif
  }

  Host& host_;
  Environment& env_;
  uint32_t window_;
  double fps_;
  int width_, height_;
  uint32_t start_tick_ = 0;
  uint64_t frames_ = 0;
  int pipe_ = -1;
  int pid_ = -1;
  bool failed_ = false, ok_ = false;
};

struct Recording {
  std::shared_ptr<Recorder> recorder;
  std::string file;  // without its folder, as the log names it
};

// The recording of each running host; a host ends its own at unload.
std::map<Host*, Recording>& recordings() {
  static std::map<Host*, Recording> all;
  return all;
}

void finish_recording(CommandContext& c) {
  auto it = recordings().find(&c.host);
  if (it == recordings().end()) throw ScriptError("record stop: nothing is being recorded");
  Recording r = it->second;
  recordings().erase(it);
  bool ok = r.recorder->finish();
  c.log.line("record stop: " + std::to_string(r.recorder->frames()) + " frames to " + r.file);
  if (!ok) throw ScriptError("record: ffmpeg did not write " + r.file);
}

// record start FILE.webm|FILE.gif [window N] [fps F]
void record_start(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() < 3 || w.size() % 2 == 0) throw UsageError();
  std::string file = c.path(w[2].text);
  std::string ext = fs::path(file).extension().string();
  if (ext != ".webm" && ext != ".gif") throw UsageError("a recording is a .webm or a .gif file");
  uint32_t window = 0;
  bool have_window = false;
  double fps = 10;
  for (size_t i = 3; i + 1 < w.size(); i += 2) {
    double v = parse_script_number(w[i + 1].text);
    if (w[i].text == "window") {
      if (v < 0 || v > 0xFFFFFFFFu || v != std::floor(v))
        throw ScriptError("a window is 0 or more");
      window = uint32_t(v);
      have_window = true;
    } else if (w[i].text == "fps") {
      if (!(v >= 1 && v <= 60)) throw ScriptError("fps is 1 to 60: " + w[i + 1].text);
      fps = v;
    } else {
      throw UsageError("unknown option " + w[i].text);
    }
  }
  if (recordings().count(&c.host)) throw ScriptError("record start: a recording is running");
  if (!have_window) {
    // The first open window that has gauges on it.
    for (const auto& p : c.host.placements())
      if (!p->removed && c.host.window_known(p->window) && c.host.window(p->window).open &&
          (!have_window || p->window < window)) {
        window = p->window;
        have_window = true;
      }
    if (!have_window) throw ScriptError("record start: no open window; name one with window N");
  }
  c.host.install_pending();
  render::Image first = draw_window(c.host, c.env, window);
  if (first.empty())
    throw ScriptError("record start: window " + std::to_string(window) + " draws nothing");
  auto recorder =
      std::make_shared<Recorder>(c.host, c.env, window, fps, first.width(), first.height());
  std::string error;
  if (!recorder->start(file, &error)) throw ScriptError(error);
  std::string name = fs::path(file).filename().string();
  recordings()[&c.host] = {recorder, name};
  std::weak_ptr<Recorder> weak = recorder;
  c.host.add_frame_observer([weak] {
    if (auto r = weak.lock()) r->capture();
  });
  Host* host = &c.host;
  c.host.add_unload_observer([host] { recordings().erase(host); });
  c.log.line("record start " + name + ": window " + std::to_string(window) + ", " +
             std::to_string(first.width()) + "x" + std::to_string(first.height()) + ", " +
             std::to_string(int(fps)) + " fps");
}

void record_stop(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  finish_recording(c);
}

}  // namespace

void register_record_commands() {
  register_script_commands({
      {"record start", "record start FILE.webm|FILE.gif [window N] [fps F]", record_start},
      {"record stop", "record stop", record_stop},
  });
}

}  // namespace bench

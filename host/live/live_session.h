// A panel that lives on after its set-up: the bench's host run frame by
// frame, driven by messages from a person at a browser (gauge-bench serve).
//
// Every message is checked before anything changes; a refused one leaves the
// panel as it was and says why. The session itself knows nothing of HTTP, so
// the server is a thin shell around it and tests talk to it directly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/environment.h"
#include "host/panel/host.h"
#include "host/panel/mouse.h"
#include "host/script/script.h"

namespace bench {

struct LiveOptions {
  RunOptions run;
  // A scenario script whose lines set the panel up, or a panel configuration
  // file whose gauges the session loads and installs.
  std::string setup;
  double rate = 18.0;  // frames per second
};

struct LiveReply {
  int status = 200;  // an HTTP status: 200, or 400 for a refused message
  std::string body;  // JSON
};

class LiveSession {
 public:
  explicit LiveSession(LiveOptions options);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Loads the modules and runs the set-up; false (with the reason) when a
  // line of it failed.
  bool start(std::string* error);
  // One frame: the clock moves by a frame's time, the gauges run, a held
  // button repeats.
  void frame();
  // Unloads as any run ends: release-time behaviour, settings files.
  void stop();

  // A message from the page, as JSON text.
  LiveReply handle(const std::string& message);
  // Windows, tokens, pointer state and the log's length.
  std::string state_json();
  // Log lines from `from` on, as a JSON array with the next index.
  std::string log_json(size_t from);
  // A window drawn as `snapshot window` draws it, as PNG bytes; false when
  // the window is unknown.
  bool window_png(uint32_t id, std::vector<uint8_t>& png, std::string* error);
  // The same, unless the picture drawn now is the one a page already holds:
  // `have` is the tag this gave with that picture. Then `png` is left empty,
  // so a still panel costs the page no picture bytes. `tag` names the
  // picture drawn now.
  bool window_picture(uint32_t id, const std::string& have, std::vector<uint8_t>& png,
                      std::string& tag, std::string* error);
  // A sound buffer's bytes as a WAV file, for the page to play as a clip;
  // false when there is no such buffer, or it holds no PCM the page can play.
  bool sound_wav(int serial, std::vector<uint8_t>& wav, std::string* error);

  uint32_t frame_ms() const { return frame_ms_; }
  Host& host() { return runner_->host(); }
  EventLog& log() { return log_; }
  std::mutex& mutex() { return mutex_; }

 private:
  struct Press {
    std::string placement;
    MouseHit hit;
    uint32_t flag = 0;
    bool has_area = false;
    int32_t area_index = -1;
  };
  struct GaugePoint {
    Placement* placement = nullptr;
    int32_t x = 0, y = 0;
  };

  LiveReply press(const struct LiveMessage& m);
  LiveReply move(const struct LiveMessage& m);
  std::optional<GaugePoint> gauge_at(uint32_t window, int32_t x, int32_t y);
  bool run_line(const std::vector<Word>& words, bool echo, std::string* error);

  LiveOptions options_;
  uint32_t frame_ms_ = 56;
  std::unique_ptr<Environment> env_;
  EventLog log_;
  std::unique_ptr<ScriptRunner> runner_;
  std::string work_dir_;  // a private folder the window pictures are drawn into
  int line_number_ = 0;
  std::optional<Press> pressed_;
  bool started_ = false, stopped_ = false;
  std::mutex mutex_;
};

// Runs `gauge-bench serve`: the session behind an HTTP server until SIGINT or
// SIGTERM. Returns the program's exit status.
int serve_main(const std::vector<std::string>& args, const RunOptions& base);

}  // namespace bench

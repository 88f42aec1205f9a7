// gauge-bench serve: a live session behind civetweb's HTTP server. The page's
// files come from a fixed list, never from a path a request names.
#include <civetweb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/live/live_session.h"

namespace bench {
namespace fs = std::filesystem;
namespace {

// Checked twice in answer(): against the length the client declares and against the bytes that
// really arrive.
constexpr long long kMaxBody = 16 * 1024;

// Set from the signal handler and tested by the loop in serve_main, so a stop takes effect once
// the running frame and its sleep are over.
std::atomic<bool> g_stop{false};
extern "C" void on_stop_signal(int) { g_stop = true; }

struct PageFile {
  const char* path;  // as requested
  const char* file;  // in the page folder
  const char* type;
};
constexpr PageFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/index.html", "index.html", "text/html; charset=utf-8"},
    {"/live.js", "live.js", "text/javascript; charset=utf-8"},
    {"/live.css", "live.css", "text/css; charset=utf-8"},
};

// What the request workers share. It lives on serve_main's stack and only borrows the session, so
// both must outlast mg_stop.
struct Server {
  LiveSession* session = nullptr;
  std::string page_dir;
};

// Each answer closes its connection. extra_headers must hold whole lines, each with its own line
// end, because the last line end written here closes the header block. A status without an entry
// of its own gets the reason text of a 500.
void send(mg_connection* c, int status, const char* type, const void* data, size_t size,
          const std::string& extra_headers = "") {
  const char* reason = status == 200   ? "OK"
                       : status == 204 ? "No Content"
                       : status == 400 ? "Bad Request"
                       : status == 404 ? "Not Found"
                       : status == 405 ? "Method Not Allowed"
                       : status == 413 ? "Payload Too Large"
                       : status == 415 ? "Unsupported Media Type"
                                       : "Internal Server Error";
  mg_printf(c,
            "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
            "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
            "Connection: close\r\n%s\r\n",
            status, reason, type, size, extra_headers.c_str());
  if (size) mg_write(c, data, size);
}

void send_json(mg_connection* c, int status, const std::string& body) {
  send(c, status, "application/json", body.data(), body.size());
}

// Gives the same ok and error fields as the session's own refusals, so a page can read both alike.
void send_error(mg_connection* c, int status, const std::string& why) {
  std::string body = "{\"ok\":false,\"error\":\"";
  for (char ch : why)
    body += (ch == '"' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
  body += "\"}";
  send_json(c, status, body);
}

// A query field as a whole number in [0, most], or -1.
long long query_number(const mg_request_info* ri, const char* name, long long most) {
  if (!ri->query_string) return -1;
  char buf[32];
  int n = mg_get_var(ri->query_string, std::strlen(ri->query_string), name, buf, sizeof buf);
  // A missing field and one too long for buf give a negative count, an empty one gives 0; all of
  // them end as -1.
  if (n <= 0) return -1;
  char* end = nullptr;
  long long v = std::strtoll(buf, &end, 10);
  // Text after the digits, as in 12x, leaves end short of the terminator. A number too big for
  // strtoll comes back as the largest long long, which the range test then refuses.
  if (*end || v < 0 || v > most) return -1;
  return v;
}

// Picks the answer by the exact path. The status returned is nonzero, which tells civetweb that
// the request was dealt with.
int answer(mg_connection* c, void* data) {
  auto* server = static_cast<Server*>(data);
  const mg_request_info* ri = mg_get_request_info(c);
  std::string uri = ri->local_uri ? ri->local_uri : "";
  std::string method = ri->request_method ? ri->request_method : "";
  LiveSession& s = *server->session;

  if (uri == "/api/message") {
    // The comma sends the error first and then yields the status to return, a form used throughout
    // this function.
    if (method != "POST") return send_error(c, 405, "messages are POSTed"), 405;
    // A JSON body: another site's page in the same browser cannot send one
    // here without a preflight this server never grants, so it cannot work
    // the panel behind the person's back.
    const char* type = mg_get_header(c, "Content-Type");
    // Only the first 16 characters are compared, so a charset after the type is accepted.
    if (!type || std::strncmp(type, "application/json", 16) != 0)
      return send_error(c, 415, "messages are application/json"), 415;
    // civetweb gives -1 when the client declared no length. Such a request passes here, which is
    // why the loop below counts again.
    if (ri->content_length > kMaxBody) return send_error(c, 413, "message too large"), 413;
    std::string body;
    char buf[4096];
    int n;
    while ((n = mg_read(c, buf, sizeof buf)) > 0) {
      body.append(buf, size_t(n));
      if (body.size() > size_t(kMaxBody)) return send_error(c, 413, "message too large"), 413;
    }
    // The session takes its own lock inside this call. Holding session.mutex() here would block
    // the worker for good.
    LiveReply r = s.handle(body);
    send_json(c, r.status, r.body);
    return r.status;
  }
  if (method != "GET") return send_error(c, 405, "only GET here"), 405;
  if (uri == "/api/state") {
    send_json(c, 200, s.state_json());
    return 200;
  }
  if (uri == "/api/log") {
    long long from = query_number(ri, "from", 1LL << 40);
    // A missing or unreadable from means the log from its start.
    send_json(c, 200, s.log_json(from < 0 ? 0 : size_t(from)));
    return 200;
  }
  if (uri == "/api/window") {
    // The limit is the largest 32-bit window id. Id 0 is allowed, so only -1 can stand for a
    // missing one.
    long long id = query_number(ri, "id", 0xFFFFFFFFLL);
    if (id < 0) return send_error(c, 400, "window needs id=N"), 400;
    // The page says which picture it holds; an unchanged one is not sent again.
    std::string have;
    if (ri->query_string) {
      char buf[64];
      // A tag that is missing or does not fit leaves have empty, and the picture is then sent in
      // full.
      int n = mg_get_var(ri->query_string, std::strlen(ri->query_string), "have", buf, sizeof buf);
      if (n > 0) have.assign(buf, size_t(n));
    }
    std::vector<uint8_t> png;
    std::string error, tag;
    if (!s.window_picture(uint32_t(id), have, png, tag, &error))
      return send_error(c, 404, error), 404;
    // The tag is ours (digits, a dash, hex), so it goes into a header as it is.
    std::string header = "X-Picture: " + tag + "\r\n";
    // Success with no bytes means that the page's copy is still current; the 204 carries the tag
    // again.
    if (png.empty()) return send(c, 204, "image/png", nullptr, 0, header), 204;
    send(c, 200, "image/png", png.data(), png.size(), header);
    return 200;
  }
  if (uri == "/api/sound") {
    long long serial = query_number(ri, "serial", 1 << 30);
    // Serials count from 1, so this refuses 0 together with the -1 of a bad field.
    if (serial < 1) return send_error(c, 400, "sound needs serial=N"), 400;
    std::vector<uint8_t> wav;
    std::string error;
    if (!s.sound_wav(int(serial), wav, &error)) return send_error(c, 404, error), 404;
    send(c, 200, "audio/wav", wav.data(), wav.size());
    return 200;
  }
  for (const PageFile& f : kPageFiles) {
    if (uri != f.path) continue;
    // Read afresh for each request, so a changed page file shows at the next reload.
    std::ifstream in(fs::path(server->page_dir) / f.file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && text.empty())
      return send_error(c, 500, std::string("page file missing: ") + f.file), 500;
    send(c, 200, f.type, text.data(), text.size());
    return 200;
  }
  send_error(c, 404, "no such page: " + uri);
  return 404;
}

// Whatever goes wrong inside one request is that request's error, never the
// end of the server (a civetweb worker must not let an exception through).
int handle(mg_connection* c, void* data) {
  try {
    return answer(c, data);
  } catch (const std::exception& e) {
    send_error(c, 500, std::string("internal error: ") + e.what());
  } catch (...) {
    send_error(c, 500, "internal error");
  }
  return 500;
}

const char kServeUsage[] =
    "usage: gauge-bench serve [SCRIPT | PANEL.cfg] [--modules DIR] [--port N] [--rate R]\n"
    "                         [--listen ADDR] [--define NAME=VALUE]...\n";

}  // namespace

// Returns 2 for a bad option, a set-up that fails or an address that cannot be used, and 0 after a
// stop by signal. The panel is started before the server listens, so no request meets a session
// that is still loading.
int serve_main(const std::vector<std::string>& args, const RunOptions& base) {
  LiveOptions options;
  options.run = base;
  std::string listen = "127.0.0.1";
  long port = 8409;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop goes on with the next option; with nothing left it ends
    // the process with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << a << " needs a value\n" << kServeUsage;
        std::exit(2);
      }
      return args[++i];
    };
    if (a == "--port") {
      std::string v = value();
      char* end = nullptr;
      port = std::strtol(v.c_str(), &end, 10);
      // The empty text needs its own test: strtol stops at once on it and leaves *end at the
      // terminator, as a good number does.
      if (v.empty() || *end || port < 1 || port > 65535) {
        std::cerr << "--port takes 1..65535\n";
        return 2;
      }
    } else if (a == "--rate") {
      std::string v = value();
      char* end = nullptr;
      options.rate = std::strtod(v.c_str(), &end);
      // The range is tested as a negated whole so that nan, which strtod accepts, is refused too.
      if (v.empty() || *end || !(options.rate >= 1 && options.rate <= 100)) {
        std::cerr << "--rate takes frames per second from 1 to 100\n";
        return 2;
      }
    } else if (a == "--listen") {
      listen = value();
      // civetweb reads a comma as the start of another listening address.
      if (listen.empty() || listen.find_first_of(" ,\r\n") != std::string::npos) {
        std::cerr << "--listen takes one address\n";
        return 2;
      }
    } else if (a.rfind("--", 0) == 0) {
      std::cerr << "unknown option " << a << "\n" << kServeUsage;
      return 2;
    } else if (options.setup.empty()) {
      options.setup = a;
    } else {
      std::cerr << kServeUsage;
      return 2;
    }
  }
  if (options.setup.empty()) {
    fs::path shipped = fs::path(options.run.modules_dir) / "sim" / "Aircraft" / "Moorhen K409" /
                       "panel" / "panel.cfg";
    options.setup = shipped.string();
  }

  LiveSession session(options);
  std::string error;
  if (!session.start(&error)) {
    std::cerr << "gauge-bench serve: " << error << "\n";
    // A set-up can fail after some modules are loaded, so the runner still has to be ended.
    session.stop();
    return 2;
  }

  Server server;
  server.session = &session;
  server.page_dir = (fs::path(options.run.modules_dir) / "live").string();
  mg_init_library(0);
  std::string ports = (listen.find(':') != std::string::npos ? "[" + listen + "]" : listen) + ":" +
                      std::to_string(port);
  const char* mg_options[] = {"listening_ports",    ports.c_str(), "num_threads", "4",
                              "request_timeout_ms", "10000",       nullptr};
  mg_callbacks callbacks{};
  mg_context* ctx = mg_start(&callbacks, nullptr, mg_options);
  if (!ctx) {
    std::cerr << "gauge-bench serve: cannot listen on " << ports << "\n";
    session.stop();
    mg_exit_library();
    return 2;
  }
  // A handler on / also receives the paths below it, so the routing is left to answer().
  mg_set_request_handler(ctx, "/", handle, &server);
  // Set only now, so Ctrl+C during a long set-up still ends the process in the default way.
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  std::printf("gauge-bench serve: the live panel is at http://%s/ (Ctrl+C stops it)\n",
              ports.c_str());
  std::fflush(stdout);

  auto next = std::chrono::steady_clock::now();
  const auto period = std::chrono::milliseconds(session.frame_ms());
  while (!g_stop) {
    {
      // Held for the frame alone; the sleep is outside it, which is when the workers get their
      // turn at the session.
      std::lock_guard<std::mutex> lock(session.mutex());
      session.frame();
    }
    // Counted from the planned time, not from now, so short delays do not add up. With a period of
    // 56 ms, a frame that ends at 20 ms is still followed by one at 56 ms.
    next += period;
    auto now = std::chrono::steady_clock::now();
    // A slow frame is not made up for with a burst of frames.
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
  // Waits for the workers to finish, so no request can reach the session while it stops. It must
  // be called without the session's mutex, or a worker waiting for that mutex would never end.
  mg_stop(ctx);
  mg_exit_library();
  {
    std::lock_guard<std::mutex> lock(session.mutex());
    session.stop();
  }
  std::printf("gauge-bench serve: stopped; the modules are unloaded\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace bench

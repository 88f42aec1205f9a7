// gauge-bench: list and describe a module's gauges, build the gauge catalogue,
// check a panel configuration, or run scenario scripts against modules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/cli/token_list.h"
#include "host/environment.h"
#include "host/loader/module.h"
#include "host/nearest_names.h"
#include "host/panel/host.h"
#include "host/panel/panel_check.h"
#include "host/panel/panel_config.h"
#include "host/script/commands.h"
#include "host/script/script.h"
#if defined(GAUGE_BENCH_LIVE)
#include "host/live/live_session.h"
#endif

namespace fs = std::filesystem;

namespace {

// Turns the command line into work on gauge modules, panel configurations and scenario scripts,
// and returns the outcome as the process exit status. The first argument picks the command; serve
// parses its own arguments, while the rest share one option loop whose results reach the handlers
// as positional words plus run options. Listing and checking open module files directly, whereas
// describing, cataloguing and soaking build script lines in memory and hand them to the same
// script runner that executes scenario files. Each of these runs gets a fresh environment and
// event log, so the handlers share no mutable state. Command registration has to come first, since
// the runner depends on the bench's commands.
const char kUsage[] =
    "usage: gauge-bench list MODULE [--modules DIR]\n"
    "       gauge-bench describe MODULE [GAUGE] [--modules DIR]\n"
    "       gauge-bench catalogue DIR MODULE... [--notes FILE] [--modules DIR]\n"
    "       gauge-bench check PANEL.cfg [--modules DIR] [--warn-only]\n"
    "       gauge-bench run SCRIPT... [--modules DIR] [--log FILE] [--define NAME=VALUE]...\n"
    "       gauge-bench tokens [MODULE...] [--modules DIR]\n"
    "       gauge-bench serve [SCRIPT | PANEL.cfg] [--modules DIR] [--port N] [--rate R]\n"
    "                         [--listen ADDR]   (Linux bench)\n"
    "       gauge-bench soak PANEL.cfg|SCRIPT --frames N --seed S [--modules DIR] [--log FILE]\n"
    "       gauge-bench --help\n"
    "\n"
    "list   prints the gauges of a module in Linkage order with their widths.\n"
    "       MODULE is a module name looked up in the module folder, or a path.\n"
    "tokens lists the bench's token table: number, name, type and unit; with modules,\n"
    "       the tokens their gauges read in one installed frame and which gauges read them.\n"
    "describe  prints each gauge's size, elements and mouse areas, and what it\n"
    "       reads and sends installed and at a click of each area.\n"
    "catalogue  writes DIR/index.html and DIR/index.md: every gauge of the modules\n"
    "       with its picture at rest, its areas and its facts; --notes adds each\n"
    "       gauge's line of a page like docs/gauges.md.\n"
    "check  reports what the simulator would pass over in a panel configuration\n"
    "       (unknown modules and gauges, missing backgrounds, gauges outside their\n"
    "       window or overlapping, second or out-of-order keys, unknown sections,\n"
    "       malformed lines) as FILE:LINE on stderr; exit status 1 when there is\n"
    "       any (0 with --warn-only), 0 when clean, 2 when the file cannot be read.\n"
    "run    runs each scenario script in a fresh bench; see docs/script-language.md.\n"
    "       Exit status: 0 all expectations met, 1 an expectation failed,\n"
    "       2 a script or module error.\n"
    "soak   loads a panel configuration (or runs a script), then N frames of seeded\n"
    "       random input with every gauge checked after each; see the soak row of\n"
    "       docs/script-language.md. Exit status 1 when it found anything.\n"
    "\n"
    "serve  runs a panel live for a browser: the script's set-up, or the panel\n"
    "       configuration's gauges, then frames until Ctrl+C (docs/bench.md).\n"
    "       Listens on 127.0.0.1 port 8409 unless --listen and --port say otherwise.\n"
    "\n"
    "--modules DIR   where module names are looked up (default: this program's folder)\n"
    "--notes FILE    the designer's notes on each gauge (catalogue)\n"
    "--warn-only     check exits 0 even with warnings\n"
    "--log FILE      writes the event log of every script run to FILE\n"
    "--define N=V    makes ${N} in scripts stand for V\n";

// Supplies the default module folder. Both branches fall back to the current folder, ".", when the
// executable's own path cannot be found.
std::string program_folder() {
#if defined(_WIN32)
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut short, so
  // both are refused; any smaller value is the length without the NUL.
  if (n == 0 || n >= sizeof buf) return ".";
  return fs::path(std::string(buf, n)).parent_path().string();
#else
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
#endif
}

// A bare word without extension or slash is looked up in modules_dir under the platform's file
// name; anything else is opened as a path exactly as given. So "abc" is looked up in the folder,
// while "abc.dll" and "./abc" are relative to the current folder. Returns 2 when the module cannot
// be opened, otherwise 0.
int list_module(const std::string& module, const std::string& modules_dir) {
  fs::path path = module;
  if (!path.has_extension() && module.find('/') == std::string::npos &&
      module.find('\\') == std::string::npos)
    path = fs::path(modules_dir) / bench::ModuleFile::file_name(module);
  std::string error;
  auto env = bench::make_environment();
  auto m = bench::ModuleFile::open(path.string(), &error);
  if (!m) {
    std::cerr << error << "\n";
    return 2;
  }
  env->prepare_module(m->handle());
  auto gauges = m->gauges();
  std::printf("%s: %zu gauges, module version %s\n", m->name().c_str(), gauges.size(),
              bench::hex(m->linkage()->version).c_str());
  int i = 0;
  for (gf::GaugeHeader* g : gauges) {
    // The name comes from the module's own memory: a null pointer gets a placeholder, and strnlen
    // stops after 256 bytes if no terminator turns up.
    std::string name = g->name ? std::string(g->name, strnlen(g->name, 256)) : "(no name)";
    std::printf("%4d  %-24s %4u mm  header %u\n", ++i, name.c_str(), g->width_mm, g->version);
  }
  return 0;
}

// A private copy of the generated simulator folder beside the modules (its
// sounds and callouts): gauges write their settings and configuration files
// there when removed (the hour meters, the navigator's setup), and a
// description must neither change the build's folder nor start from what an
// earlier run left in it.
class SimCopy {
 public:
  // Errors never throw to the caller through the error codes used here: without a sim folder, or
  // when the target cannot be made, path_ stays empty and setup_lines leaves out its simulator
  // folder lines.
  explicit SimCopy(const std::string& modules_dir) {
    std::error_code ec;
    const fs::path from = fs::path(modules_dir) / "sim";
    if (!fs::is_directory(from, ec)) return;
    std::random_device seed;
    const fs::path to =
        fs::temp_directory_path(ec) / ("gauge-bench-sim-" + std::to_string(uint32_t(seed())));
    // create_directories also returns false when the folder already exists. A clash of random
    // names therefore leaves path_ empty, and the destructor cannot delete a folder that this
    // object did not create.
    if (ec || !fs::create_directories(to, ec)) return;
    path_ = to;
    // The iterator yields a directory before its contents, so the target folder exists by the time
    // its files are copied. An error in the walk itself ends the loop and keeps what was copied so
    // far.
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = bench::lower_ascii(it->path().filename().string());
      // These are the settings files that gauges write; leaving them out, at any depth and in any
      // letter case, makes the gauges start without an earlier run's values.
      if (name == "mh409.ini" || name == "gps880.cfg") continue;
      // Separate from ec, which the loop condition tests: a single entry that fails to copy is
      // passed over without ending the walk.
      std::error_code step;
      // Keeps the tree's shape: sim/sound/a.wav lands in the copy as sound/a.wav.
      const fs::path dest = to / fs::relative(it->path(), from, step);
      if (step) continue;
      if (it->is_directory(step))
        fs::create_directories(dest, step);
      else
        fs::copy_file(it->path(), dest, fs::copy_options::overwrite_existing, step);
    }
  }
  // Removes the whole copy, so the object must outlive every run that uses its path. The error
  // code keeps a failed removal from throwing out of the destructor.
  ~SimCopy() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A second object with the same path would delete the folder while the first still uses it,
  // hence no copying.
  SimCopy(const SimCopy&) = delete;
  SimCopy& operator=(const SimCopy&) = delete;
  const fs::path& path() const { return path_; }

 private:
  // Empty means there is no copy; otherwise it names a folder this object created and must remove.
  fs::path path_;
};

// The bench's own set-up for describing gauges as a panel would run them: the
// simulator folder (a copy, `sim`, when there is one) and the simulator's
// main window.
std::vector<bench::ScriptLine> setup_lines(const std::vector<std::string>& modules,
                                           const fs::path& sim) {
  std::vector<bench::ScriptLine> lines;
  // Builds a line the way the runner expects to find it: words, their text joined by single spaces
  // as the source, and a number counted from 1. The flag beside each word is true for paths and
  // names supplied as values, false for the fixed words of the script language.
  auto add = [&](std::vector<bench::Word> words) {
    bench::ScriptLine l;
    l.file = "gauge-bench";
    std::error_code ec;
    l.dir = fs::current_path(ec).string();
    l.line = int(lines.size()) + 1;
    // Must run before the move below, which takes the words away.
    for (const auto& w : words) l.source += (l.source.empty() ? "" : " ") + w.text;
    l.words = std::move(words);
    lines.push_back(std::move(l));
  };
  for (const std::string& m : modules) {
    fs::path p = m;
    // The same test for a path as in list_module. Making it absolute fixes its meaning now,
    // whatever the working folder is when the line runs; a bare name stays as it is for the lookup
    // in the module folder.
    if (p.has_extension() || m.find('/') != std::string::npos || m.find('\\') != std::string::npos)
      p = fs::absolute(p);
    add({{"module", false}, {p.string(), true}});
  }
  // The workdir line refers to the simulator folder set by the line before it, so the two stay
  // together and in this order, or are both left out.
  if (!sim.empty()) {
    add({{"simfolder", false}, {sim.string(), true}});
    add({{"workdir", false}, {"simfolder", false}});
  }
  add({{"window", false}, {"class", false}, {"FS98MAIN", false}});
  return lines;
}

// Gives the name by which later lines refer to a module that the set-up loaded by path:
// "dir/abc.dll" and "dir/abc" both become "abc".
std::string module_name_of(const std::string& m) {
  fs::path p = m;
  return p.has_extension() ? p.stem().string() : p.filename().string();
}

// Runs the set-up and then `last`; the script runner prints any error.
int run_quietly(std::vector<bench::ScriptLine> lines, bench::ScriptLine last,
                const bench::RunOptions& options) {
  last.line = int(lines.size()) + 1;
  for (const auto& w : last.words) last.source += (last.source.empty() ? "" : " ") + w.text;
  lines.push_back(std::move(last));
  bench::EventLog log;
  auto env = bench::make_environment();
  bench::ScriptRunner runner(*env, log, options);
  return int(runner.run_lines(lines));
}

// Takes a module and optionally one gauge. The module appears twice: as given in the set-up line
// that loads it, and by its bare name in the describe line. The simulator copy is a local, so it
// lasts until the run has returned its status.
int describe(const std::vector<std::string>& positional, const bench::RunOptions& options) {
  if (positional.empty() || positional.size() > 2) {
    std::cerr << kUsage;
    return 2;
  }
  bench::ScriptLine l;
  l.file = "gauge-bench";
  l.words = {{"describe", false}, {module_name_of(positional[0]), true}};
  if (positional.size() == 2) l.words.push_back({positional[1], true});
  SimCopy sim(options.modules_dir);
  return run_quietly(setup_lines({positional[0]}, sim.path()), l, options);
}

// The first positional word is the output folder and the rest are modules, so at least two are
// required. Every module is loaded by the set-up before the single catalogue line runs.
int catalogue(const std::vector<std::string>& positional, const std::string& notes,
              const bench::RunOptions& options) {
  if (positional.size() < 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::vector<std::string> modules(positional.begin() + 1, positional.end());
  bench::ScriptLine l;
  l.file = "gauge-bench";
  std::error_code ec;
  // Resolved against the caller's current folder here, because the set-up may change the working
  // folder before this line runs. The notes path gets the same treatment.
  l.words = {{"catalogue", false}, {fs::absolute(positional[0], ec).string(), true}};
  if (!notes.empty()) {
    l.words.push_back({"notes", false});
    l.words.push_back({fs::absolute(notes, ec).string(), true});
  }
  int status;
  {
    // The inner block removes the temporary copy before the result is reported.
    SimCopy sim(options.modules_dir);
    status = run_quietly(setup_lines(modules, sim.path()), l, options);
  }
  if (status == 0)
    std::cout << "catalogue: " << (fs::path(positional[0]) / "index.html").string() << "\n";
  return status;
}

// Gathers the names of all module files in the folder, opens just those the panel uses, and leaves
// the judgement to check_panel. Status 2 means the panel could not be read or a module failed to
// open, and warn_only does not soften that; it only turns the 1 for reported issues into 0.
int check(const std::vector<std::string>& positional, bool warn_only,
          const std::string& modules_dir) {
  if (positional.size() != 1) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& file = positional[0];
  // Binary mode keeps the file's line endings as they are on every platform.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << file << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  bench::PanelModules modules;
  // Every module file in the folder, by its name without case as the
  // simulator matches it; only those the panel names are opened.
  std::error_code ec;
  // Lower-case stem to path, so that a gauge line's module name matches whatever its letter case.
  std::map<std::string, fs::path> files;
  // Dropping the invented name "x" from its file name leaves the platform's module extension, dot
  // included, which is the form that extension() returns below.
  const std::string ext = bench::ModuleFile::file_name("x").substr(1);
  // With the error code, a folder that cannot be read gives an empty loop, and the panel is then
  // checked with no known modules.
  for (const auto& e : fs::directory_iterator(modules_dir, ec)) {
    if (bench::lower_ascii(e.path().extension().string()) != bench::lower_ascii(ext)) continue;
    modules.names.push_back(e.path().stem().string());
    files[bench::lower_ascii(e.path().stem().string())] = e.path();
  }
  // Keeps the opened modules loaded until check_panel has finished with the descriptions made from
  // them.
  std::vector<std::unique_ptr<bench::ModuleFile>> opened;
  auto env = bench::make_environment();
  for (const auto& w : bench::parse_panel_config(text.str()).windows)
    for (const auto& g : w.gauges) {
      auto f = files.find(bench::lower_ascii(g.module));
      // A module without a file is no error at this point; its name is simply absent from what
      // check_panel receives.
      if (f == files.end()) continue;
      bool have = false;
      // Several gauges often share a module; this scan makes sure it is opened and described once.
      for (const auto& k : modules.modules) have = have || bench::lower_ascii(k.name) == f->first;
      if (have) continue;
      std::string error;
      auto m = bench::ModuleFile::open(f->second.string(), &error);
      if (!m) {
        std::cerr << error << "\n";
        return 2;
      }
      env->prepare_module(m->handle());
      modules.modules.push_back(bench::known_module(*m));
      opened.push_back(std::move(m));
    }
  auto issues = bench::check_panel(text.str(), fs::path(file).parent_path().string(), modules);
  for (const auto& issue : issues) std::cerr << bench::issue_text(file, issue) << "\n";
  if (issues.empty()) std::cout << file << ": clean\n";
  // The conditional binds more loosely than ||, so this reads as (no issues or warn_only) ? 0 : 1.
  return issues.empty() || warn_only ? 0 : 1;
}

// Used only to suggest a near match for an unknown command. The dispatch in main is separate, so a
// new command has to be added in both places.
const char* const kCommands[] = {"list", "tokens", "describe", "catalogue", "check", "soak", "serve", "run", "help"};

// A line the bench wrote itself, as if it were in the file it soaks.
bench::ScriptLine generated_line(const fs::path& file, int number, const std::string& text) {
  // File and folder are those of the soaked file, and the text is split by the same word splitter
  // that the bench supplies, so quoting in it matters.
  bench::ScriptLine l;
  l.file = file.filename().string();
  l.dir = file.parent_path().string();
  l.line = number;
  l.source = text;
  l.words = bench::split_words(text);
  return l;
}

// Makes a path survive split_words as one word: quotes hold its spaces together, and each quote or
// backslash inside gets a backslash. For example, C:\my panel.cfg becomes "C:\\my panel.cfg".
std::string quoted_path(const fs::path& p) {
  std::string out = "\"";
  for (char c : p.string()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Runs a panel configuration or a script and then the random soak in one runner, so the soak acts
// on the gauges just set up. Frames and seed stay text and are placed in the soak line unparsed,
// which leaves their checking to that command.
int soak(const std::string& file, const std::string& frames, const std::string& seed,
         const bench::RunOptions& options, const std::string& log_path) {
  // Declared before the event log because the log's sink holds a reference to this stream; locals
  // are destroyed in reverse, so the stream goes last.
  std::ofstream log_file;
  if (!log_path.empty()) {
    log_file.open(log_path, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      std::cerr << "cannot write " << log_path << "\n";
      return 2;
    }
  }
  fs::path path = fs::absolute(file);
  const std::string soak_line = "soak frames " + frames + " seed " + seed;
  bench::EventLog log;
  if (log_file.is_open()) log.set_sink([&](const std::string& l) { log_file << l << '\n'; });
  auto env = bench::make_environment();
  bench::RunStatus status;
  {
    bench::ScriptRunner runner(*env, log, options);
    // Only the exact extension .cfg selects the generated panel set-up; any other file is run as a
    // script.
    if (path.extension() == ".cfg") {
      // The configuration names its modules on its gauge lines.
      bench::PanelConfig config;
      if (!bench::read_panel_config(path.string(), config)) {
        std::cerr << "cannot read " << file << "\n";
        return 2;
      }
      // Each module name is kept once, in order of first appearance, so that it is loaded once.
      std::vector<std::string> modules;
      for (const auto& w : config.windows)
        for (const auto& g : w.gauges)
          if (!g.module.empty() &&
              std::find(modules.begin(), modules.end(), g.module) == modules.end())
            modules.push_back(g.module);
      std::vector<std::string> text;
      for (const std::string& m : modules) text.push_back("module " + m);
      text.push_back("simfolder temp");
      text.push_back("window class FS98MAIN");
      text.push_back("panel load " + quoted_path(path));
      text.push_back("install");
      text.push_back(soak_line);
      std::vector<bench::ScriptLine> lines;
      for (size_t i = 0; i < text.size(); ++i)
        lines.push_back(generated_line(path, int(i) + 1, text[i]));
      status = runner.run_lines(lines);
    } else {
      // Number 0 sets the added soak line apart from generated lines, which count from 1.
      status = runner.run(path.string(), {generated_line(path, 0, soak_line)});
    }
  }
  std::cout << path.filename().string() << ": soak "
            << (status == bench::kRunPassed   ? "passed"
                : status == bench::kRunFailed ? "FAILED"
                                              : "ERROR")
            << "\n";
  return int(status);
}

}  // namespace

int main(int argc, char** argv) {
  bench::register_bench_commands();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help that was asked for goes to stdout with status 0; an empty command line gets the same text
  // on stderr with status 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  // Handled before the shared option loop, which would reject serve's own options, such as --port,
  // as unknown.
  if (command == "serve") {
#if defined(GAUGE_BENCH_LIVE)
    bench::RunOptions base;
    base.modules_dir = program_folder();
    std::vector<std::string> rest;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--modules" && i + 1 < args.size()) {
        base.modules_dir = args[++i];
      } else if (args[i] == "--define" && i + 1 < args.size()) {
        std::string d = args[++i];
        size_t eq = d.find('=');
        if (eq == std::string::npos || eq == 0) {
          std::cerr << "--define takes NAME=VALUE\n";
          return 2;
        }
        base.defines[d.substr(0, eq)] = d.substr(eq + 1);
      } else {
        // Everything not recognised here, including a --modules or --define with no value after
        // it, is passed on in its original order for serve_main to interpret.
        rest.push_back(args[i]);
      }
    }
    return bench::serve_main(rest, base);
#else
    std::cerr << "serve: the live panel is part of the Linux bench only\n";
    return 2;
#endif
  }
  std::vector<std::string> positional;
  bench::RunOptions options;
  options.modules_dir = program_folder();
  std::string log_path, notes;
  std::string soak_frames, soak_seed;
  bool warn_only = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns the word after the option and advances the loop's index past it: with --log at index
    // 1 it returns args[2] and leaves i at 2, so the loop goes on at 3. The value is taken even if
    // it starts with dashes; when there is none, the process exits with 2.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << name << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return args[++i];
    };
    if (a == "--modules") {
      options.modules_dir = value("--modules");
    } else if (a == "--notes") {
      notes = value("--notes");
    } else if (a == "--warn-only") {
      warn_only = true;
    } else if (a == "--log") {
      log_path = value("--log");
    } else if (a == "--define") {
      std::string d = value("--define");
      // Splits at the first equals sign, so A=B=C defines A as "B=C" and A= defines an empty
      // value. An empty name is refused, and a repeated name keeps the last value.
      size_t eq = d.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::cerr << "--define takes NAME=VALUE\n";
        return 2;
      }
      options.defines[d.substr(0, eq)] = d.substr(eq + 1);
    } else if (command == "soak" && a == "--frames") {
      // Recognised for soak alone; with another command, --frames and --seed fall through to the
      // unknown option message.
      soak_frames = value("--frames");
    } else if (command == "soak" && a == "--seed") {
      soak_seed = value("--seed");
    } else if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      // Only a double dash marks an option, so a word such as -x also ends up here.
      positional.push_back(a);
    }
  }

  if (command == "list") {
    if (positional.size() != 1) {
      std::cerr << kUsage;
      return 2;
    }
    return list_module(positional[0], options.modules_dir);
  }
  if (command == "tokens") return bench::list_tokens(positional, options);
  if (command == "soak") {
    if (positional.size() != 1 || soak_frames.empty() || soak_seed.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    return soak(positional[0], soak_frames, soak_seed, options, log_path);
  }
  if (command == "describe") return describe(positional, options);
  if (command == "catalogue") return catalogue(positional, notes, options);
  if (command == "check") return check(positional, warn_only, options.modules_dir);
  // Every other known command has returned by now, so what is left is either run or a mistake.
  if (command != "run") {
    std::cerr << "unknown command '" << command << "'"
              << bench::did_you_mean(command, {std::begin(kCommands), std::end(kCommands)}) << "\n"
              << kUsage;
    return 2;
  }
  if (positional.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  // Opened once for all scripts: truncation happens before the first, and later scripts add to the
  // same file.
  std::ofstream log_file;
  if (!log_path.empty()) {
    // Binary: the Windows bench must write the same bytes as the Linux one.
    log_file.open(log_path, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      std::cerr << "cannot write " << log_path << "\n";
      return 2;
    }
  }
  int worst = 0;
  for (const std::string& script : positional) {
    // A new log and environment for every script keep one script's state from reaching the next;
    // the header and verdict lines divide the shared log file.
    bench::EventLog log;
    if (log_file.is_open()) log.set_sink([&](const std::string& l) { log_file << l << '\n'; });
    log.line("== " + fs::path(script).filename().string());
    auto env = bench::make_environment();
    bench::RunStatus status;
    {
      // The runner is destroyed at the end of this block, before the verdict line, so anything
      // logged during its destruction still falls inside the script's section.
      bench::ScriptRunner runner(*env, log, options);
      status = runner.run(script);
    }
    const char* verdict = status == bench::kRunPassed   ? "passed"
                          : status == bench::kRunFailed ? "FAILED"
                                                        : "ERROR";
    log.line("== " + fs::path(script).filename().string() + " " + verdict);
    std::cout << fs::path(script).filename().string() << ": " << verdict << "\n";
    // A failing script does not stop the ones after it; the highest status becomes the exit
    // status, so results of 0, 2 and 1 give 2.
    worst = std::max(worst, int(status));
  }
  return worst;
}

// gauge-bench: list a module's gauges, or run scenario scripts against modules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/environment.h"
#include "host/loader/module.h"
#include "host/panel/host.h"
#include "host/panel/panel_config.h"
#include "host/script/commands.h"
#include "host/script/script.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: gauge-bench list MODULE [--modules DIR]\n"
    "       gauge-bench run SCRIPT... [--modules DIR] [--log FILE] [--define NAME=VALUE]...\n"
    "       gauge-bench soak PANEL.cfg|SCRIPT --frames N --seed S [--modules DIR] [--log FILE]\n"
    "       gauge-bench --help\n"
    "\n"
    "list   prints the gauges of a module in Linkage order with their widths.\n"
    "       MODULE is a module name looked up in the module folder, or a path.\n"
    "run    runs each scenario script in a fresh bench; see docs/script-language.md.\n"
    "       Exit status: 0 all expectations met, 1 an expectation failed,\n"
    "       2 a script or module error.\n"
    "soak   loads a panel configuration (or runs a script), then N frames of seeded\n"
    "       random input with every gauge checked after each; see the soak row of\n"
    "       docs/script-language.md. Exit status 1 when it found anything.\n"
    "\n"
    "--modules DIR   where module names are looked up (default: this program's folder)\n"
    "--log FILE      writes the event log of every script run to FILE\n"
    "--define N=V    makes ${N} in scripts stand for V\n";

std::string program_folder() {
#if defined(_WIN32)
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return ".";
  return fs::path(std::string(buf, n)).parent_path().string();
#else
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
#endif
}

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
    std::string name = g->name ? std::string(g->name, strnlen(g->name, 256)) : "(no name)";
    std::printf("%4d  %-24s %4u mm  header %u\n", ++i, name.c_str(), g->width_mm, g->version);
  }
  return 0;
}

// A line the bench wrote itself, as if it were in the file it soaks.
bench::ScriptLine generated_line(const fs::path& file, int number, const std::string& text) {
  bench::ScriptLine l;
  l.file = file.filename().string();
  l.dir = file.parent_path().string();
  l.line = number;
  l.source = text;
  l.words = bench::split_words(text);
  return l;
}

std::string quoted_path(const fs::path& p) {
  std::string out = "\"";
  for (char c : p.string()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int soak(const std::string& file, const std::string& frames, const std::string& seed,
         const bench::RunOptions& options, const std::string& log_path) {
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
    if (path.extension() == ".cfg") {
      // The configuration names its modules on its gauge lines.
      bench::PanelConfig config;
      if (!bench::read_panel_config(path.string(), config)) {
        std::cerr << "cannot read " << file << "\n";
        return 2;
      }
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
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  std::vector<std::string> positional;
  bench::RunOptions options;
  options.modules_dir = program_folder();
  std::string log_path;
  std::string soak_frames, soak_seed;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << name << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return args[++i];
    };
    if (a == "--modules") {
      options.modules_dir = value("--modules");
    } else if (a == "--log") {
      log_path = value("--log");
    } else if (a == "--define") {
      std::string d = value("--define");
      size_t eq = d.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::cerr << "--define takes NAME=VALUE\n";
        return 2;
      }
      options.defines[d.substr(0, eq)] = d.substr(eq + 1);
    } else if (command == "soak" && a == "--frames") {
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
  if (command == "soak") {
    if (positional.size() != 1 || soak_frames.empty() || soak_seed.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    return soak(positional[0], soak_frames, soak_seed, options, log_path);
  }
  if (command != "run" || positional.empty()) {
    std::cerr << kUsage;
    return 2;
  }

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
    bench::EventLog log;
    if (log_file.is_open()) log.set_sink([&](const std::string& l) { log_file << l << '\n'; });
    log.line("== " + fs::path(script).filename().string());
    auto env = bench::make_environment();
    bench::RunStatus status;
    {
      bench::ScriptRunner runner(*env, log, options);
      status = runner.run(script);
    }
    const char* verdict = status == bench::kRunPassed   ? "passed"
                          : status == bench::kRunFailed ? "FAILED"
                                                        : "ERROR";
    log.line("== " + fs::path(script).filename().string() + " " + verdict);
    std::cout << fs::path(script).filename().string() << ": " << verdict << "\n";
    worst = std::max(worst, int(status));
  }
  return worst;
}

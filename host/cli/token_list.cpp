/*
 * Builds a small script in memory for each named module, runs it, and prints the token table
 * narrowed to what the gauges read. The reads of all modules gather in one map from token number
 * to reader names, which list_tokens then turns into rows. With no module named, nothing is run
 * and the table is printed whole. A module that cannot be opened or run ends the listing before a
 * row is printed.
 */
#include "host/cli/token_list.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "host/environment.h"
#include "host/loader/module.h"
#include "host/sim/tokens.h"

namespace bench {
namespace {

// A bare name is looked up in modules_dir; one with an extension or a slash of either kind is kept
// as a path.
std::string module_path(const std::string& module, const std::string& modules_dir) {
  std::filesystem::path path = module;
  if (!path.has_extension() && module.find('/') == std::string::npos &&
      module.find('\\') == std::string::npos)
    path = std::filesystem::path(modules_dir) / ModuleFile::file_name(module);
  return path.string();
}

ScriptLine script_line(const std::string& text, int number) {
  ScriptLine l;
  l.file = "tokens";
  l.dir = ".";
  l.line = number;
  l.source = text;
  l.words = split_words(text);
  return l;
}

// Every gauge of the module on one open window, installed and run one frame,
// as a designer's panel would first show it. Gauge -> the tokens it read.
bool record_reads(const std::string& module, const RunOptions& options,
                  std::map<uint32_t, std::set<std::string>>& reads) {
  std::string error;
  std::vector<std::string> names;
  {
    // This first opening only learns the gauge names. They are copied out because the block closes
    // the module before the runner loads it again in an environment of its own.
    auto env = make_environment();
    auto m = ModuleFile::open(module_path(module, options.modules_dir), &error);
    if (!m) {
      std::cerr << error << "\n";
      return false;
    }
    env->prepare_module(m->handle());
    for (gf::GaugeHeader* g : m->gauges())
      if (g->name) names.push_back(std::string(g->name, strnlen(g->name, 256)));
  }
  std::vector<ScriptLine> lines;
  int n = 0;
  for (std::string text : {"module " + quote(module), std::string("simfolder temp"),
                           std::string("window class FS98MAIN")})
    lines.push_back(script_line(text, ++n));
  std::set<std::string> placed;
  for (const std::string& g : names) {
    if (!placed.insert(g).second) continue;  // a second gauge of one name is not reachable
    lines.push_back(script_line("place " + quote(module + ":" + g) + " on 1 as " + quote(g), ++n));
  }
  // These steps follow all the placements, so one install and one frame cover every gauge.
  for (const char* text : {"panel open 1", "install", "frame"})
    lines.push_back(script_line(text, ++n));
  auto env = make_environment();
  EventLog log;
  ScriptRunner runner(*env, log, options);
  if (runner.run_lines(lines) == kRunError) {
    std::cerr << module << ": " << runner.error() << "\n";
    return false;
  }
  // The module name goes in front, so gauges of the same name in two modules stay two readers.
  for (const auto& [token, gauges] : runner.host().token_reads())
    for (const std::string& g : gauges) reads[token].insert(module + ":" + g);
  return true;
}

const char* type_name(TokenType t) { return t == TokenType::kInt ? "int" : "float"; }

}  // namespace

int list_tokens(const std::vector<std::string>& modules, const RunOptions& options) {
  std::map<uint32_t, std::set<std::string>> reads;
  for (const std::string& m : modules)
    if (!record_reads(m, options, reads)) return 2;
  std::set<uint32_t> numbers;
  for (const TokenRow& row : token_rows()) numbers.insert(row.number);
  // Only the tokens the modules read, when modules are named.
  if (!modules.empty()) {
    // Modules that read nothing leave the set empty, and only the heading is printed.
    numbers.clear();
    for (const auto& [token, gauges] : reads) numbers.insert(token);
  }
  std::printf("%-7s %-28s %-5s %-22s %s\n", "token", "name", "type", "unit",
              modules.empty() ? "" : "read by");
  for (uint32_t number : numbers) {
    // A token that is read but has no row is still listed, with dashes for name and unit and float
    // as its type.
    const TokenRow* row = token_by_number(number);
    std::string readers;
    if (auto it = reads.find(number); it != reads.end())
      for (const std::string& g : it->second) readers += (readers.empty() ? "" : " ") + g;
    std::string line = std::to_string(number);
    std::printf("%-7s %-28s %-5s %-22s %s\n", line.c_str(), row ? row->name : "-",
                row ? type_name(row->type) : "float", row ? row->unit : "-", readers.c_str());
  }
  return 0;
}

}  // namespace bench

// Scenario scripts (docs/script-language.md): parsing and running.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/environment.h"
#include "host/panel/host.h"

namespace bench {

struct Word {
  std::string text;
  bool quoted = false;
};

struct ScriptLine {
  std::string file;  // file name without folder, as failures name it
  std::string dir;   // folder of that file, for relative paths
  int line = 0;
  std::string source;  // the line as written, without its comment
  std::vector<Word> words;
};

// A script mistake (not a failed expectation): the run stops with status 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits one line into words; throws ScriptError on an unterminated quote or a
// bad escape.
std::vector<Word> split_words(const std::string& line, std::string* without_comment = nullptr);

// Reads a script with its includes expanded and ${NAME} replaced.
std::vector<ScriptLine> parse_script(const std::string& path,
                                     const std::map<std::string, std::string>& defines);

struct RunOptions {
  std::string modules_dir;
  std::map<std::string, std::string> defines;
};

enum RunStatus { kRunPassed = 0, kRunFailed = 1, kRunError = 2 };

// The runner's own state; the built-in rows work on it.
struct RunnerState;

// What a command's handler gets.
struct CommandContext {
  Host& host;
  Environment& env;
  EventLog& log;
  const ScriptLine& line;
  // A path written in the script, made relative to the script's folder.
  std::string path(const std::string& written) const;
  // Records a failed expectation ("expected EXPECTED, got GOT"); the run goes on.
  std::function<void(const std::string& expected, const std::string& got)> fail;
  RunnerState* runner = nullptr;
};

// A line that does not fit its command's forms. The runner turns it into a
// script error that quotes the line and lists the row's usage, so a handler
// never repeats its own usage text.
struct UsageError : ScriptError {
  explicit UsageError(const std::string& detail = "") : ScriptError(detail) {}
};

// Throw ScriptError for a script mistake, UsageError for a malformed line.
using CommandHandler = std::function<void(CommandContext&)>;

// One command or expectation of the script language. `name` is the leading
// words that select it ("expect sound", "flightplan load"); a line goes to the
// row with the longest name matching its first unquoted words. `usage` holds
// the row's forms, one a line, written as docs/script-language.md lists them.
struct CommandRow {
  std::string name;
  std::string usage;
  CommandHandler handler;
};

// Adds rows for every runner made afterwards. A row named like a built-in one
// is ignored; a later row replaces an earlier added one of the same name.
void register_script_commands(const std::vector<CommandRow>& rows);

// Every row a runner made now would know: the built-in ones, then those added.
std::vector<CommandRow> script_commands();

// A number as scripts write it (decimal or 0x hexadecimal); throws ScriptError.
double parse_script_number(const std::string& text);

// The forms of a usage text, one per line.
std::vector<std::string> usage_forms(const std::string& usage);

// Runs one script in a fresh host over `env`. Failures and the error (if any)
// are printed to stderr and written to `log`.
class ScriptRunner {
 public:
  ScriptRunner(Environment& env, EventLog& log, RunOptions options);
  ~ScriptRunner();
  // `after` runs once the script's own lines have (e.g. a soak the bench adds).
  RunStatus run(const std::string& path, const std::vector<ScriptLine>& after = {});
  RunStatus run_lines(const std::vector<ScriptLine>& lines);

  // The same run a step at a time, for a session that lives on after its
  // set-up (gauge-bench serve): begin() makes the host, step() runs one line
  // (false on a script error; the host stays usable), end() unloads.
  // `echo` writes the line to the log first, as a script run does.
  void begin();
  bool step(const ScriptLine& line, bool echo = true);
  RunStatus end();
  // The script's set-up read with the same defines as run() gives it.
  std::vector<ScriptLine> parse(const std::string& path);

  const std::vector<std::string>& failures() const { return failures_; }
  const std::string& error() const { return error_; }
  Host& host() { return *host_; }

 private:
  friend struct RunnerState;
  std::unique_ptr<RunnerState> impl_;
  Environment& env_;
  EventLog& log_;
  RunOptions options_;
  std::unique_ptr<Host> host_;
  std::vector<std::string> failures_;
  std::string error_;
};

}  // namespace bench

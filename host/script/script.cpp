/*
 * Reads a bench script into lines of words and runs them in order against a host that holds the
 * loaded gauge modules. Parsing is finished before the run: includes are spliced in and ${NAME}
 * variables replaced, so a fault there stops everything before a host exists. A run is begin(),
 * then step() for each line, then end(). step() points the shared RunnerState at the line, which
 * picks the command row with the longest matching name and calls its handler. A handler returns,
 * notes a failed expectation and lets the script go on, or throws, which ends the script.
 */
#include "host/script/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "host/element_chain.h"
#include "host/sim/tokens.h"
#include "host/nearest_names.h"

namespace fs = std::filesystem;

namespace bench {

// ---- words -------------------------------------------------------------------

std::vector<Word> split_words(const std::string& line, std::string* without_comment) {
  // One pass over the line with `i` as the only cursor. A word starts at the first character that
  // is neither blank nor `#`; a quote as its first character selects the quoted form, and anything
  // else the bare form.
  std::vector<Word> words;
  size_t i = 0, n = line.size();
  // Where the code part ends; it stays at the line's end unless a `#` is met outside quotes.
  size_t end_of_code = n;
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Only a `#` outside quotes gets here, as the quoted form reads past its own. A bare word
    // stops at one too, so `abc#def` gives the word abc and then a comment.
    if (c == '#') {
      end_of_code = i;
      break;
    }
    Word w;
    if (c == '"') {
      // Kept with the word because commands tell `none` from `"none"` and `temp` from `"temp"` by
      // it, and a quoted word does not match a command name.
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last character leaves `closed` false, so the line is reported as an
          // unterminated quote instead of being read past its end.
          if (i >= n) break;
          char e = line[i++];
          switch (e) {
            case 'n':
              w.text += '\n';
              break;
            case 't':
              w.text += '\t';
              break;
            case 'r':
              w.text += '\r';
              break;
            case '"':
              w.text += '"';
              break;
            case '\\':
              w.text += '\\';
              break;
            case 'x': {
              // A byte by two hex digits, for texts outside ASCII ("\xB0" the degree sign).
              auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
              };
              // `i` already stands behind the x, so both digits must lie inside the line. In
              // `"\xB"` the second digit would be the closing quote, which is refused.
              if (i + 2 > n || hex(line[i]) < 0 || hex(line[i + 1]) < 0)
                throw ScriptError("\\x needs two hex digits");
              // For `\xB0` this is 11 * 16 + 0 = 176, stored as one byte.
              w.text += char(hex(line[i]) * 16 + hex(line[i + 1]));
              i += 2;
              break;
            }
            default:
              throw ScriptError(std::string("unknown escape \\") + e);
          }
          continue;
        }
        w.text += d;
      }
      if (!closed) throw ScriptError("unterminated quote");
    } else {
      // A bare word knows no escapes, and a quote in its middle is an ordinary character: `a"b` is
      // one word of three characters. After a closing quote a new word begins even without a
      // blank, so `"a"b` is two words.
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        w.text += line[i++];
    }
    // Every word ends up as a C string somewhere (a file name above all), where
    // a NUL would silently cut it: a path to another file than the one written.
    if (w.text.find('\0') != std::string::npos)
      throw ScriptError("a NUL byte in a word (a script is text)");
    words.push_back(std::move(w));
  }
  // The caller that asks for it gets the line as written, quotes and escapes included, but without
  // its comment and outer blanks. The log echo and usage errors show this text, not the expanded
  // words.
  if (without_comment) {
    std::string s = line.substr(0, end_of_code);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    // A line of blanks or of a comment alone has no such position and gives an empty text.
    size_t start = s.find_first_not_of(" \t");
    *without_comment = start == std::string::npos ? "" : s.substr(start);
  }
  return words;
}

namespace {

// The FILE:LINE form that starts failure messages, run errors and echoed lines.
std::string where(const ScriptLine& l) { return l.file + ":" + std::to_string(l.line); }

// Replaces each ${NAME} in one pass from left to right. A value put in is not searched again, so a
// value that itself holds ${X} stays as it is. A `$` without a brace behind it is plain text.
std::string expand(const std::string& text, const std::map<std::string, std::string>& vars,
                   const std::string& file, int line) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      size_t close = text.find('}', i + 2);
      if (close == std::string::npos)
        throw ScriptError(file + ":" + std::to_string(line) + ": unterminated ${");
      std::string name = text.substr(i + 2, close - i - 2);
      auto it = vars.find(name);
      if (it == vars.end())
        throw ScriptError(file + ":" + std::to_string(line) + ": unknown variable ${" + name + "}");
      out += it->second;
      // Stops on the closing brace; the loop's own increment then steps past it.
      i = close;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Appends the lines of one file to `out` and calls itself for an include, so included lines land
// exactly where the include stood. `vars` is taken by value: the SCRIPT_DIR set for an included
// file does not change the one its includer goes on using.
void parse_into(const fs::path& path, std::map<std::string, std::string> vars,
                std::vector<ScriptLine>& out, int depth) {
  // The top script has depth 0, so sixteen levels of include below it are allowed. Without the
  // limit, a script that includes itself would recurse until the stack ran out.
  if (depth > 16) throw ScriptError(path.filename().string() + ": includes nest too deep");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read script " + path.string());
  fs::path dir = path.parent_path();
  // A bare file name has no parent; "." keeps paths built from SCRIPT_DIR valid, where an empty
  // value would turn ${SCRIPT_DIR}/x into /x.
  if (dir.empty()) dir = ".";
  vars["SCRIPT_DIR"] = dir.string();
  std::string file = path.filename().string();
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // A byte-order mark, as some editors write one, is not part of the script.
    if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    ScriptLine l;
    l.file = file;
    l.dir = dir.string();
    l.line = number;
    // split_words knows no position, so its error is caught and thrown again with the file and
    // line in front.
    try {
      l.words = split_words(text, &l.source);
    } catch (const ScriptError& e) {
      throw ScriptError(file + ":" + std::to_string(number) + ": " + e.what());
    }
    // Lines of blanks or comments are dropped here, after the count went up, so the numbers of
    // later lines still match an editor's.
    if (l.words.empty()) continue;
    // Expansion comes after splitting: a value with blanks in it, such as a folder name, stays
    // inside one word, and a `#` or a quote in a value has no special meaning.
    for (Word& w : l.words) w.text = expand(w.text, vars, file, number);
    // Handled while parsing, so include is no command row and does not show up among the lines
    // that run. A quoted "include" is not taken for it.
    if (!l.words[0].quoted && l.words[0].text == "include") {
      if (l.words.size() != 2)
        throw ScriptError(file + ":" + std::to_string(number) + ": include takes one file");
      fs::path inc = l.words[1].text;
      // Relative to the folder of the file that holds the include, not to that of the top script.
      if (inc.is_relative()) inc = dir / inc;
      // Outside the try above: errors from the inner file already name that file and line and must
      // not get a second position.
      parse_into(inc, vars, out, depth + 1);
      continue;
    }
    out.push_back(std::move(l));
  }
}

}  // namespace

// Gives the flat list of lines a run steps through, includes already in place. It throws
// ScriptError at the first fault, so a caller gets the whole script or nothing.
std::vector<ScriptLine> parse_script(const std::string& path,
                                     const std::map<std::string, std::string>& defines) {
  std::vector<ScriptLine> out;
  // Absolute while the working folder is still the one the path was given
  // in: `workdir` moves it, and every path in the script stays the script's.
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  parse_into(ec ? fs::path(path) : absolute.lexically_normal(), defines, out, 0);
  return out;
}

// ---- the runner ---------------------------------------------------------------

namespace {

// Rows added from outside, in the order they came.
std::vector<CommandRow>& added_rows() {
  // A local static is built at first use, so rows can be registered before or after this file's
  // other statics are set up.
  static std::vector<CommandRow> rows;
  return rows;
}

// Ends the script: step() catches the error, logs it and returns false. As it is marked noreturn,
// callers need no return or default value behind it, which parse_time_ms and button_flag count on.
[[noreturn]] void fail_syntax(const std::string& what) { throw ScriptError(what); }
// For a line of the wrong shape. run_command catches this type and adds the command's usage forms,
// so the detail only has to say what was odd about the line, if anything.
[[noreturn]] void fail_usage(const std::string& detail = "") { throw UsageError(detail); }

std::vector<std::string> name_words(const std::string& name) {
  std::vector<std::string> out;
  std::stringstream ss(name);
  std::string word;
  while (ss >> word) out.push_back(word);
  return out;
}

// The one reading of numbers for script commands: decimal as strtod takes it, or hex behind 0x,
// each with an optional sign. The whole text must be used up, so `12abc` is refused.
double parse_number(const std::string& s) {
  if (s.empty()) fail_syntax("a number is missing");
  const char* b = s.c_str();
  char* end = nullptr;
  bool neg = false;
  const char* p = b;
  if (*p == '-' || *p == '+') {
    neg = *p == '-';
    ++p;
  }
  // Hex is read by hand so that the sign may stand before the prefix: `-0x10` gives -16. The
  // result passes through a double, which holds whole numbers exactly up to 2^53.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    unsigned long long v = std::strtoull(p + 2, &end, 16);
    // The first test catches `0x` with no digit behind it, the second something like `0x1G`.
    if (end == p + 2 || *end) fail_syntax("not a number: " + s);
    return neg ? -double(v) : double(v);
  }
  double v = std::strtod(b, &end);
  if (end == b || *end) fail_syntax("not a number: " + s);
  return v;
}

// Goes through parse_number, so `16`, `0x10` and `1.6e1` all give 16. Each 32-bit value fits a
// double exactly, so nothing is lost on the way.
uint32_t parse_u32(const std::string& s) {
  double v = parse_number(s);
  // NaN passes both range tests, as its comparisons are false, but fails the last one because it
  // is unequal to itself.
  if (v < 0 || v > 4294967295.0 || v != std::floor(v)) fail_syntax("not a 32-bit number: " + s);
  return uint32_t(v);
}

// A token by number or by its name in the bench's token table.
uint32_t token_ref(const std::string& s) {
  // A leading digit decides for a number; anything else is looked up as a name. The cast is needed
  // because isdigit is undefined for a negative char, such as a byte outside ASCII.
  if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) return parse_u32(s);
  uint32_t token = 0;
  std::string near;
  if (parse_token(s, token, &near)) return token;
  throw ScriptError("no token named " + s + " in the bench's token table" +
                    (near.empty() ? std::string(" (gauge-bench tokens lists them)")
                                  : " (did you mean " + near + "?)"));
}

// Refuses fractions instead of rounding them. The range is symmetric, so -2147483648 is refused
// too; `flightplan count`, which allows that value, does its own check.
int parse_int(const std::string& s) {
  double v = parse_number(s);
  if (v != std::floor(v) || std::fabs(v) > 2147483647.0) fail_syntax("not an integer: " + s);
  return int(v);
}

// Serves for positions and, in `place`, for a width and a height.
struct Point {
  int32_t x, y;
};

// `10,20` gives {10, 20}. The split is at the first comma, so in `1,2,3` the second half is `2,3`,
// which parse_int refuses. As the pair is a single word, a bare one has no blank in it.
Point parse_point(const std::string& s) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) fail_syntax("a point is X,Y: " + s);
  return {parse_int(s.substr(0, comma)), parse_int(s.substr(comma + 1))};
}

// A time must carry its unit: `1500ms` gives 1500, `0.5s` gives 500, and a plain `500` is an
// error.
uint32_t parse_time_ms(const std::string& s) {
  double ms;
  // The longer ending is tried first, since `1500ms` also ends in s and would otherwise leave
  // `1500m` to be read as a number.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, "ms") == 0)
    ms = parse_number(s.substr(0, s.size() - 2));
  else if (s.size() > 1 && s.back() == 's')
    ms = parse_number(s.substr(0, s.size() - 1)) * 1000.0;
  else
    fail_syntax("a time is e.g. 1500ms or 2s: " + s);
  // Keeps the rounded result inside 32 bits: 4e9 is just below the 4294967295 a uint32_t holds.
  if (ms < 0 || ms > 4e9) fail_syntax("time out of range: " + s);
  return uint32_t(std::llround(ms));
}

std::string trim(std::string s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The words from `from` on, joined and split at commas: "65634 0, 65635 0".
std::vector<std::vector<std::string>> comma_list(const std::vector<Word>& w, size_t from) {
  // Joining first makes the blanks around commas irrelevant. `65634 0, 65635 0` arrives as the
  // words `65634`, `0,`, `65635` and `0`, and leaves as two items of two parts each. With no words
  // from `from` on, the list is empty.
  std::string joined;
  for (size_t i = from; i < w.size(); ++i) joined += (i > from ? " " : "") + w[i].text;
  std::vector<std::vector<std::string>> items;
  std::stringstream ss(joined);
  std::string item;
  // getline gives no item after a comma that ends the text, so `5,` is one item, while `5,,6` has
  // an empty one in the middle and is refused.
  while (std::getline(ss, item, ',')) {
    item = trim(item);
    if (item.empty()) fail_syntax("empty item in a list");
    std::vector<std::string> parts;
    std::stringstream is(item);
    std::string part;
    while (is >> part) parts.push_back(part);
    items.push_back(parts);
  }
  return items;
}

// Numbers as failure messages show them: whole values below 1e15 without a decimal point, so 65634
// does not turn into an exponent form; others with ten significant digits.
std::string number_text(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The tolerance widens ==, <= and >= and narrows !=, but < and > ignore it. With got 10.4, want 10
// and tolerance 0.5, == and <= hold while < does not.
bool compare(double got, const std::string& op, double want, double tolerance) {
  if (op == "==") return std::fabs(got - want) <= tolerance;
  if (op == "!=") return std::fabs(got - want) > tolerance;
  if (op == "<") return got < want;
  if (op == "<=") return got <= want + tolerance;
  if (op == ">") return got > want;
  if (op == ">=") return got >= want - tolerance;
  // Gets its own message because `=` is the right sign in `set` and `sound`, so it is easily
  // written here by habit.
  if (op == "=") fail_syntax("'=' is not a comparison; use == to compare");
  fail_syntax("unknown comparison " + op + "; use ==, !=, <, <=, > or >=");
}

// Gives the mouse flag of a button named in words; `click GAUGE flags F` goes round this and takes
// the number itself.
uint32_t button_flag(const std::string& b) {
  if (b == "left") return gf::kLeftClick;
  if (b == "right") return gf::kRightClick;
  fail_syntax("a button is left or right: " + b);
}

}  // namespace

// Relative paths belong to the folder of the script file that holds the line, so an included
// script finds its neighbours, and `workdir` does not shift them. An absolute path is returned as
// written.
std::string CommandContext::path(const std::string& written) const {
  fs::path p = written;
  return (p.is_relative() ? fs::path(line.dir) / p : p).string();
}

// What one run remembers between its lines. It is made by begin() and dropped by end(), and it
// refers to the runner and the host without owning them, so it must go before the host does.
struct RunnerState {
  ScriptRunner& r;
  Host& host;
  // Set by step() for the length of one command and null otherwise. w(), count(), script_path()
  // and fail() read it, so they may only be called while a command runs.
  const ScriptLine* line = nullptr;
  // Script name to source, filled by `sound NAME = SOURCE` and looked up by find_sound.
  std::map<std::string, std::string> sound_aliases;
  fs::path sim_folder;
  // True only for a folder the bench made itself. It decides whether the folder is deleted, so it
  // must not be set for a folder the script named.
  bool sim_folder_temp = false;
  // The folder the bench started in, while `workdir` has moved it.
  fs::path start_folder;
  // Joined to the sim folder by set_process_path; the `process` command replaces it.
  std::string process_name = "FS2002.exe";
  // How many message boxes `expect messagebox` has compared so far, and so the index of the next
  // one.
  size_t boxes_checked = 0;
  bool unloaded = false;

  // The rows this run knows, taken when it starts, with their names split.
  struct Known {
    CommandRow row;
    std::vector<std::string> name;
  };
  std::vector<Known> rows;
  // The module folder, made absolute before `workdir` can move the working folder.
  fs::path modules_dir;

  RunnerState(ScriptRunner& runner, Host& h) : r(runner), host(h) {
    std::error_code ec;
    fs::path modules = fs::absolute(r.options_.modules_dir, ec);
    modules_dir = ec ? fs::path(r.options_.modules_dir) : modules;
    for (CommandRow& row : script_commands()) {
      // Split before the next statement moves the row away, which would leave its name unusable.
      std::vector<std::string> name = name_words(row.name);
      rows.push_back({std::move(row), std::move(name)});
    }
  }

  ~RunnerState() {
    // Back out first: a folder in use cannot be removed on Windows.
    if (!start_folder.empty()) {
      // The error_code forms are used here and below because an exception leaving a destructor
      // would end the program.
      std::error_code ec;
      fs::current_path(start_folder, ec);
    }
    // Only a folder made by `simfolder temp` is removed; one the script named stays with its
    // files.
    if (sim_folder_temp && !sim_folder.empty()) {
      std::error_code ec;
      fs::remove_all(sim_folder, ec);
    }
  }

  Environment& env() { return r.env_; }
  EventLog& log() { return r.log_; }
  const std::vector<Word>& words() const { return line->words; }
  // The word at `i`, or a usage error when the line is too short. A handler can thus read a word
  // before it has checked the count, and the user still sees the usage forms.
  const std::string& w(size_t i) const {
    if (i >= words().size()) fail_usage();
    return words()[i].text;
  }
  size_t count() const { return words().size(); }
  // Demands exactly `n` words, the command's own name included: `panel open 3` has three.
  void need(size_t n) const {
    if (count() != n) fail_usage();
  }
  fs::path script_path(const std::string& p) const {
    fs::path path = p;
    return path.is_relative() ? fs::path(line->dir) / path : path;
  }

  // Notes a missed expectation and returns, so the script goes on and can report more than one.
  // The message ends up in failures_, which end() turns into kRunFailed. A handler must return by
  // itself afterwards if it has nothing left to check.
  void fail(const std::string& expected, const std::string& got) {
    std::string msg = where(*line) + ": expected " + expected + ", got " + got;
    r.failures_.push_back(msg);
    std::cerr << msg << "\n";
    r.log_.line("FAILED " + msg);
  }

  // Throws for an unknown name, with a near one suggested, so callers get a usable reference. It
  // does not ask whether the placement was removed or its window is closed.
  Placement& placement(const std::string& name) {
    Placement* p = host.placement(name);
    if (!p) {
      std::vector<std::string> names;
      for (const auto& other : host.placements()) names.push_back(other->name);
      fail_syntax("no placement named " + name + did_you_mean(name, names));
    }
    return *p;
  }

  // For mouse commands, which need a gauge that is there to answer. Waiting placements are
  // installed first, so a script may click right after `place`. Expectations use placement()
  // instead and can look at a gauge on a closed window.
  Placement& running_placement(const std::string& name) {
    host.install_pending();
    Placement& p = placement(name);
    if (p.removed) fail_syntax(name + " has been removed");
    if (!host.window(p.window).open)
      fail_syntax(name + " is on panel window " + std::to_string(p.window) + ", which is closed");
    return p;
  }

  // Called by `simfolder` and by `process`, so the two commands may come in either order.
  // make_preferred gives the path the separators of the platform.
  void set_process_path() {
    fs::path exe = fs::absolute(sim_folder) / process_name;
    r.env_.set_process_path(exe.make_preferred().string());
  }

  // The aircraft's clock leads and the environment gets a copy of it, so a module sees the same
  // time from both. Moving one alone would let them drift apart.
  void advance(uint32_t ms) {
    host.aircraft().advance(ms);
    r.env_.set_tick_count(host.aircraft().tick_count());
  }

  // ---- commands
  const Known* row_of_line() const {
    // The longest matching name wins. `flightplan waypoint raw AB 1 2` fits both `flightplan
    // waypoint` and `flightplan waypoint raw`, and the second is taken. With "raw" in quotes only
    // the shorter name fits, and raw becomes the identifier.
    const Known* best = nullptr;
    for (const Known& k : rows) {
      // Skips names longer than the line, which would read past its words, and names that could
      // not beat the best match so far.
      if (k.name.size() > count() || (best && k.name.size() <= best->name.size())) continue;
      bool match = true;
      for (size_t i = 0; i < k.name.size() && match; ++i)
        match = !words()[i].quoted && words()[i].text == k.name[i];
      if (match) best = &k;
    }
    return best;
  }

  // Runs the row that fits the current line. When none fits, the error lists what goes with the
  // first word or, if that is unknown too, suggests a near command.
  void run_command() {
    const Known* k = row_of_line();
    if (!k) {
      const std::string& first = w(0);
      // The rest of each multi-word name that starts with this line's first word. `panel opn 1`
      // finds open, close and toggle, along with any panel row that was registered from outside.
      std::string family;
      for (const Known& other : rows)
        if (other.name.size() > 1 && other.name[0] == first && !words()[0].quoted) {
          // Cuts off the first word and the blank behind it: `panel open` loses 5 + 1 characters
          // and leaves `open`.
          std::string rest = other.row.name.substr(other.name[0].size() + 1);
          family += (family.empty() ? "" : ", ") + rest;
        }
      std::string asked = first + (count() > 1 && !family.empty() ? " " + w(1) : "");
      if (family.empty()) {
        std::vector<std::string> names;
        for (const Known& other : rows) names.push_back(other.name[0]);
        fail_syntax("unknown command '" + asked + "'" + did_you_mean(first, names));
      }
      fail_syntax("unknown command '" + asked + "'; " + first + " goes with " + family);
    }
    // Rows from outside work through this context alone. Built-in rows use its last member to
    // reach the RunnerState itself.
    CommandContext ctx{host,
                       r.env_,
                       r.log_,
                       *line,
                       [this](const std::string& e, const std::string& g) { fail(e, g); },
                       this};
    try {
      k->row.handler(ctx);
    } catch (const UsageError& e) {
      // A usage text holds one form per line; they are joined with bars so that the error stays on
      // a single log line.
      std::string forms;
      for (const std::string& f : usage_forms(k->row.usage))
        forms += (forms.empty() ? "" : " | ") + f;
      std::string detail = e.what();
      fail_syntax("'" + line->source + "': " + (detail.empty() ? "" : detail + "; ") +
                  "usage: " + forms);
    }
  }

  void cmd_module() {
    need(2);
    std::string name = w(1);
    // A name with no slash, backslash or extension is looked for in the module folder under its
    // file name. Any other is a path, taken from the script's folder if relative. The backslash is
    // tested by hand because only Windows treats it as a separator in a path.
    fs::path path = name;
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
        !path.has_extension())
      path = modules_dir / ModuleFile::file_name(name);
    else if (path.is_relative())
      path = script_path(name);
    std::string error;
    if (!host.load_module(path.string(), &error))
      fail_syntax("module " + name + " does not load: " + error);
  }

  void cmd_simfolder() {
    need(2);
    // A second `simfolder` would lose track of the temporary folder made by the first, so that one
    // is deleted now. The flag is cleared as well, or a named folder chosen next would be deleted
    // at the end of the run.
    if (sim_folder_temp) {
      std::error_code ec;
      fs::remove_all(sim_folder, ec);
      sim_folder_temp = false;
    }
    if (!words()[1].quoted && w(1) == "temp") {
      // The number runs on through the whole process, so two runs in it do not try the same name;
      // the random part keeps benches started at the same time apart.
      static int serial = 0;
      static std::random_device seed;
      fs::path base = fs::temp_directory_path();
      for (;;) {
        fs::path p = base / ("gauge-bench-" + std::to_string(uint32_t(seed())) + "-" +
                             std::to_string(++serial));
        std::error_code ec;
        // create_directories returns false for a folder that exists already, so the bench does not
        // take over, and later delete, one it did not make. The loop then tries the next name.
        if (fs::create_directories(p, ec)) {
          sim_folder = p;
          break;
        }
        // Ends the loop where no folder can be made at all, such as on a full or read-only disk.
        if (serial > 1000) fail_syntax("cannot make a temporary sim folder");
      }
      sim_folder_temp = true;
    } else {
      sim_folder = script_path(w(1));
      if (!fs::is_directory(sim_folder)) fail_syntax("sim folder " + w(1) + " does not exist");
    }
    set_process_path();
  }

  // Resolves a path inside the sim folder and refuses one that climbs out.
  fs::path inside_sim(const std::string& rel) {
    if (sim_folder.empty()) fail_syntax("simfile before simfolder");
    // Folding the dots first makes the test of the first part enough: `a/../../x` becomes `../x`
    // and is refused, while `a/../x` becomes `x` and is allowed. The root name test catches a
    // Windows path like `C:x`, which has a drive but does not count as absolute.
    fs::path p = fs::path(rel).lexically_normal();
    if (p.is_absolute() || p.has_root_name() || p.empty() || *p.begin() == "..")
      fail_syntax("simfile path must stay inside the sim folder: " + rel);
    return sim_folder / p;
  }

  // The number of words and the third word tell the three forms apart; what fits none of them is a
  // usage error.
  void cmd_simfile() {
    if (count() == 3 && w(2) == "remove") {
      std::error_code ec;
      // The error code is ignored, so removing a file that is not there does not stop the script.
      fs::remove(inside_sim(w(1)), ec);
      return;
    }
    if (count() == 4 && w(2) == "text") {
      fs::path dest = inside_sim(w(1));
      std::error_code ec;
      fs::create_directories(dest.parent_path(), ec);
      // Binary, so that a \n in the text stays one byte on Windows too and a later `expect simfile
      // PATH == "TEXT"` compares what was written.
      std::ofstream out(dest, std::ios::binary | std::ios::trunc);
      out << w(3);
      if (!out) fail_syntax("cannot write " + w(1));
      return;
    }
    if (count() != 4 || w(2) != "from") fail_usage();
    fs::path dest = inside_sim(w(1));
    fs::path src = script_path(w(3));
    std::error_code ec;
    fs::create_directories(dest.parent_path(), ec);
    // The source belongs to the script's folder and the target to the sim folder. Without
    // overwrite_existing, a second `simfile` for the same path would fail.
    if (!fs::copy_file(src, dest, fs::copy_options::overwrite_existing, ec))
      fail_syntax("cannot copy " + w(3) + ": " + ec.message());
  }

  // The simulator runs in its own folder, and modules find files relative
  // to it ("gauges\\TR_GX55\\pullup.wav"): the process's working folder
  // becomes the sim folder until the script ends.
  void cmd_workdir() {
    if (count() != 2 || w(1) != "simfolder") fail_usage();
    if (sim_folder.empty()) fail_syntax("workdir before simfolder");
    std::error_code ec;
    // Stored only once: a second `workdir` already runs inside a sim folder, and storing that
    // would make the destructor return to the wrong place.
    if (start_folder.empty()) start_folder = fs::current_path(ec);
    fs::current_path(sim_folder, ec);
    if (ec) fail_syntax("cannot enter the sim folder: " + ec.message());
  }

  void cmd_sound() {
    // Three words with `device` set the device; the alias form has four words with `=` third. A
    // name given twice keeps the later source.
    if (count() == 3 && w(1) == "device") {
      if (w(2) == "on") return r.env_.set_sound_device_available(true);
      if (w(2) == "off") return r.env_.set_sound_device_available(false);
      fail_usage();
    }
    if (count() != 4 || w(2) != "=") fail_usage();
    sound_aliases[w(1)] = w(3);
  }

  // Serves three rows. The second word is one of open, close or toggle, since the row matched on
  // it, and goes to the host as it stands.
  void cmd_panel() {
    need(3);
    host.user_window(w(1), parse_u32(w(2)));
  }

  void cmd_place() {
    // place GAUGE on N [at X,Y] [size W,H] [as NAME], options in any order
    if (count() < 4 || count() % 2 != 0) fail_usage();
    std::string ref = w(1);
    // A gauge may be written MODULE:GAUGE. Only the part behind the colon becomes the placement's
    // name, so `gx:ADI` is later called `ADI` unless `as` says otherwise.
    std::string gauge = ref.substr(ref.find(':') == std::string::npos ? 0 : ref.find(':') + 1);
    std::string name = gauge;
    Point at{0, 0}, size{0, 0};
    bool have_window = false;
    uint32_t win = 0;
    // Options come in pairs of a keyword and a value, which the even word count checked above
    // guarantees, so `i + 1` is within the line.
    for (size_t i = 2; i < count(); i += 2) {
      const std::string& k = w(i);
      const std::string& v = w(i + 1);
      if (k == "on") {
        win = parse_u32(v);
        have_window = true;
      } else if (k == "at") {
        at = parse_point(v);
      } else if (k == "size") {
        size = parse_point(v);
      } else if (k == "as") {
        name = v;
      } else {
        fail_usage("unknown option " + k);
      }
    }
    if (!have_window) fail_usage();
    ModuleFile* module = nullptr;
    gf::GaugeHeader* g = host.find_gauge(ref, &module);
    if (!g) {
      // Collected from each loaded module for the suggestion. The names lie in module memory, so
      // strnlen stops after 256 bytes where no NUL comes earlier.
      std::vector<std::string> names;
      for (const auto& m : host.modules())
        for (gf::GaugeHeader* h : m->gauges())
          if (h->name) names.push_back(std::string(h->name, strnlen(h->name, 256)));
      std::string asked = ref.substr(ref.find(':') == std::string::npos ? 0 : ref.find(':') + 1);
      fail_syntax("no loaded module has a gauge " + ref + did_you_mean(asked, names));
    }
    // Later commands find a placement by its name alone, so a second one of the same name could
    // not be told from the first.
    if (host.placement(name))
      fail_syntax(name + " is placed already; name this placement with 'as NAME'");
    Placement* p = host.place(name, module, g, win);
    p->x = at.x;
    p->y = at.y;
    p->w = size.x;
    p->h = size.y;
    r.log_.line("place " + name + " (" + module->name() + ":" + gauge + ") on " +
                std::to_string(win));
  }

  void cmd_set() {
    // set TOKEN = [int] VALUE
    if (count() < 4 || w(2) != "=") fail_usage();
    uint32_t token = token_ref(w(1));
    size_t vi = 3;
    // The optional word moves the value one place to the right: `set T = 5` has it at index 3,
    // `set T = int 5` at index 4. The token is marked as an integer before its value is set.
    if (w(3) == "int") {
      host.aircraft().force_int(token);
      vi = 4;
    }
    if (count() != vi + 1) fail_usage();
    host.aircraft().set(token, parse_number(w(vi)));
  }

  void cmd_run() {
    if (count() != 2 && count() != 4) fail_usage();
    uint32_t total = parse_time_ms(w(1));
    // The step in milliseconds when the line gives no `every`.
    uint32_t step = 55;
    if (count() == 4) {
      if (w(2) != "every") fail_usage();
      step = parse_time_ms(w(3));
      // With a step of 0 the loop below would take nothing off `total` and would not end.
      if (step == 0) fail_syntax("run step of 0");
    }
    // `run 200ms` makes steps of 55, 55, 55 and 35, so four frames. The last step is cut short so
    // that the clock moves by exactly the time asked for; `run 0ms` draws no frame.
    while (total > 0) {
      uint32_t s = std::min(step, total);
      // The clock moves before the frame is run, so the gauges see the new time in it.
      advance(s);
      host.run_frame();
      total -= s;
    }
  }

  void cmd_click(bool hold) {
    // click GAUGE BUTTON [second] at X,Y | click GAUGE flags F at X,Y
    // hold GAUGE BUTTON [second] at X,Y for N frames
    const bool explicit_flags = !hold && w(2) == "flags" && !words()[2].quoted;
    // Index of the word behind the button, where `second` or `at` is due; the flags form has one
    // word more. After the point is read, `i` is the index behind it, which for a click must be
    // the end of the line.
    size_t i = explicit_flags ? 4 : 3;
    bool second = false;
    if (!explicit_flags && w(i) == "second") {
      second = true;
      ++i;
    }
    if (w(i) != "at") fail_usage();
    Point pt = parse_point(w(i + 1));
    i += 2;
    int frames = 0;
    if (hold) {
      if (count() != i + 3 || w(i) != "for" || w(i + 2) != "frames") fail_usage();
      frames = parse_int(w(i + 1));
    } else if (count() != i) {
      fail_usage();
    }
    // An explicit flag word picks the area by any of its bits and reaches the
    // handler as given, so a scenario can send what no button press would.
    uint32_t flag = explicit_flags ? parse_u32(w(3)) : button_flag(w(2));
    // Comes after the words are read, so a malformed line fails before waiting placements are
    // installed.
    Placement& p = running_placement(w(1));
    // Read now: a gauge may change its mouse list while it runs.
    MouseMap mouse(p.gauge->mouse);
    auto hit = second ? mouse.second_area(pt.x, pt.y, flag) : mouse.hit(pt.x, pt.y, flag);
    // A miss is written to the log and the script goes on, so a scenario may click beside an area
    // on purpose.
    if (!hit)
      r.log_.line(p.name + ": no area");
    else
      host.mouse_event(p, *hit, flag);
    // The press itself was sent above. Each frame then sends it again, if the area asks for
    // repeats, at the point of the press. For a plain click `frames` is 0 and the loop does
    // nothing.
    for (int f = 0; f < frames; ++f) {
      host.run_frame();
      if (hit && (hit->area->rect->event_mask & gf::kRepeatWhileHeld))
        host.mouse_event(p, *hit, flag);
    }
  }

  void cmd_drag() {
    // drag GAUGE from X1,Y1 to X2,Y2 [steps N]
    if ((count() != 6 && count() != 8) || w(2) != "from" || w(4) != "to") fail_usage();
    Point a = parse_point(w(3)), b = parse_point(w(5));
    int steps = 1;
    if (count() == 8) {
      if (w(6) != "steps") fail_usage();
      steps = parse_int(w(7));
      if (steps < 1) fail_syntax("drag needs at least one step");
    }
    Placement& p = running_placement(w(1));
    MouseMap mouse(p.gauge->mouse);
    // The press alone decides which area gets the drag. Where it hits none, there is nothing to
    // move and the command ends with a log line.
    auto press = mouse.hit(a.x, a.y, gf::kLeftClick);
    if (!press) {
      r.log_.line(p.name + ": no area");
      return;
    }
    host.mouse_event(p, *press, gf::kLeftClick);
    // Kept for the whole drag, even when the pointer leaves its box. It belongs to `mouse`, which
    // therefore has to live until the loop is done.
    const MouseArea* area = press->area;
    for (int s = 1; s <= steps; ++s) {
      // Points on the straight line from a to b, each worked out from the start so that rounding
      // does not add up. From 0 to 10 in 4 steps gives 3, 5, 8 and 10; the last step lands on b.
      int32_t x = a.x + int32_t(std::lround(double(b.x - a.x) * s / steps));
      int32_t y = a.y + int32_t(std::lround(double(b.y - a.y) * s / steps));
      // Outside the pressed area the same movement counts as leaving it. An area whose mask lacks
      // the flag gets no event for that step.
      uint32_t flag = area->box.contains(x, y) ? gf::kDragMove : gf::kDragLeave;
      if (!(area->rect->event_mask & flag)) continue;
      // Positions go to the handler relative to the area's box, so they are negative to the left
      // of it or above it.
      host.mouse_event(p, MouseHit{area, x - area->box.x, y - area->box.y}, flag);
    }
  }

  // ---- expectations
  std::string events_text(const std::vector<std::pair<uint32_t, uint32_t>>& ev) {
    if (ev.empty()) return "no events";
    std::string s;
    for (size_t i = 0; i < ev.size(); ++i)
      s += (i ? ", " : "") + std::to_string(ev[i].first) + " " + std::to_string(ev[i].second);
    return s;
  }

  gf::Element* element(Placement& p, int index) {
    gf::Element* found = chain_element(p.gauge->elements, index, kMaxElements);
    if (!found) fail_syntax(p.name + " has no element " + std::to_string(index));
    return found;
  }

  // Optional trailing "within E".
  double tolerance_at(size_t i) {
    // `i` is the index where the optional words may begin. Ending there means a tolerance of 0;
    // exactly `within E` gives E without its sign; anything else is a usage error.
    if (count() == i) return 0.0;
    if (count() == i + 2 && w(i) == "within") return std::fabs(parse_number(w(i + 1)));
    fail_usage("unexpected words at the end");
  }

  const SoundBufferState* find_sound(const std::vector<SoundBufferState>& all,
                                     const std::string& name) {
    // A name without an alias is taken as the source itself, so `sound NAME = SOURCE` is a
    // convenience and not a need.
    auto it = sound_aliases.find(name);
    std::string source = it == sound_aliases.end() ? name : it->second;
    // A module may create a buffer from the same source more than once; the highest serial is the
    // latest. The result points into `all`, so the caller has to keep that list while using it.
    const SoundBufferState* newest = nullptr;
    for (const auto& b : all)
      if (b.source == source && (!newest || b.serial > newest->serial)) newest = &b;
    return newest;
  }

  std::vector<std::pair<uint32_t, uint32_t>> take_events() {
    // Reading also empties the host's list, so each events expectation covers what was sent since
    // the last one, and the same event is not judged twice.
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (auto& e : host.events()) got.push_back({e.id, e.argument});
    host.events().clear();
    return got;
  }

  void expect_events() {
    // Both lists must agree in order and length. The wanted one is read first, so a malformed line
    // throws before the host's events are taken.
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (auto& item : comma_list(words(), 2)) {
      if (item.size() > 2) fail_usage("an event is ID [ARG]");
      // A left-out argument means 0: `65634` alone matches only an event sent with 0.
      want.push_back({parse_u32(item[0]), item.size() == 2 ? parse_u32(item[1]) : 0});
    }
    auto got = take_events();
    if (want != got) fail("events " + events_text(want), events_text(got));
  }

  void expect_no_events() {
    need(3);
    auto got = take_events();
    if (!got.empty()) fail("no events", events_text(got));
  }

  void expect_no_calls() {
    need(3);
    // Copied before the clear, since the failure message still needs the calls.
    std::vector<WindowCall> got = host.calls();
    host.calls().clear();
    if (!got.empty()) fail("no calls", calls_text(got));
  }

  void expect_calls() {
    std::vector<WindowCall> want;
    for (auto& item : comma_list(words(), 2)) {
      if (item.size() != 2 || (item[0] != "open" && item[0] != "close" && item[0] != "toggle"))
        fail_usage("a call is open N, close N or toggle N");
      // The item holds the same verb and number as the host's record, so the two lists can be
      // compared directly, order included.
      want.push_back({item[0], parse_u32(item[1])});
    }
    std::vector<WindowCall> got = host.calls();
    host.calls().clear();
    if (want != got) fail("calls " + calls_text(want), calls_text(got));
  }

  void expect_token() {
    if (count() < 5) fail_usage();
    uint32_t token = token_ref(w(2));
    double want = parse_number(w(4));
    double tol = tolerance_at(5);
    double got = host.aircraft().get(token);
    if (!compare(got, w(3), want, tol))
      fail("token " + w(2) + " " + w(3) + " " + w(4), number_text(got));
  }

  void expect_flag() {
    need(4);
    if (w(3) != "on" && w(3) != "off") fail_usage();
    // Compared exactly with 1 or 0. A variable holding 0.5 fails as `on` and as `off`, and the
    // message then shows the number.
    double got = host.aircraft().variable(w(2));
    double want = w(3) == "on" ? 1.0 : 0.0;
    if (got != want) fail("flag " + w(2) + " " + w(3), got == 1.0 ? "on" : number_text(got));
  }

  // expect sim NAME OP VALUE | expect count ID OP N
  void expect_counter() {
    need(5);
    const std::string& what = w(1);
    const std::string& op = w(3);
    double want = parse_number(w(4));
    // One handler for two rows: `sim` reads a named variable, `count` the number of events seen
    // for an ID. Neither form takes a tolerance, so == is exact.
    double got = what == "sim" ? host.aircraft().variable(w(2))
                               : double(host.aircraft().event_count(parse_u32(w(2))));
    if (!compare(got, op, want, 0.0))
      fail(what + " " + w(2) + " " + op + " " + w(4), number_text(got));
  }

  // expect hidden GAUGE N | expect shown GAUGE N
  void expect_hidden() {
    need(4);
    const std::string& what = w(1);
    Placement& p = placement(w(2));
    gf::Element* e = element(p, parse_int(w(3)));
    // Both rows lead here, and the second word of the line is the state wanted, so one comparison
    // covers hidden and shown.
    bool hidden = (e->image_flags & gf::kHiddenFlag) != 0;
    if (hidden != (what == "hidden"))
      fail(w(2) + " element " + w(3) + " " + what, hidden ? "hidden" : "shown");
  }

  void expect_text() {
    need(5);
    Placement& p = placement(w(2));
    int index = parse_int(w(3));
    // An element without an entry, or without a text, is a failed expectation and not a script
    // error, so the script goes on.
    auto it = p.values.find(index);
    if (it == p.values.end() || !it->second.has_text)
      return fail(w(2) + " element " + w(3) + " text " + quote(w(4)), "no text (not run)");
    if (it->second.text != w(4))
      fail(w(2) + " element " + w(3) + " text " + quote(w(4)), quote(it->second.text));
  }

  // What a self-drawing element drew in the last frame, as a failure shows
  // it; null when it has no surface or has not drawn yet.
  const ElementValue* drawn_by(size_t gauge_word, std::string& got) {
    // The gauge is the third word of `expect drawn` but the fourth of `expect not drawn`, so the
    // caller passes its index; the element number is the word behind it.
    Placement& p = placement(w(gauge_word));
    auto it = p.values.find(parse_int(w(gauge_word + 1)));
    if (it == p.values.end() || !it->second.has_surface) {
      got = "no drawing surface (or no frame yet)";
      return nullptr;
    }
    const auto& drawn = it->second.drawn;
    got.clear();
    // At most twelve texts are listed, to keep a failure readable; the total is added when there
    // are more.
    for (size_t i = 0; i < drawn.size() && i < 12; ++i)
      got += (i ? ", " : "") + quote(drawn[i].text);
    if (drawn.size() > 12) got += ", ... (" + std::to_string(drawn.size()) + " texts)";
    if (got.empty()) got = "nothing";
    return &it->second;
  }

  // expect not drawn GAUGE N "TEXT"
  void expect_not_drawn() {
    need(6);
    std::string desc = w(3) + " element " + w(4) + " not drawn " + quote(w(5)), got;
    // An element with no surface fails here as well: it has drawn nothing to look at, which does
    // not prove that the text would be missing.
    const ElementValue* v = drawn_by(3, got);
    if (!v) return fail(desc, got);
    for (const auto& t : v->drawn)
      if (t.text == w(5)) return fail(desc, got);
  }

  // expect drawn GAUGE N "TEXT" | expect drawn GAUGE N none
  void expect_drawn() {
    need(5);
    std::string desc = w(2) + " element " + w(3) + " drawn ";
    // Bare `none` asks for an empty list of texts, while "none" in quotes looks for that word
    // among them.
    bool want_none = !words()[4].quoted && w(4) == "none";
    desc += want_none ? "nothing" : quote(w(4));
    std::string got;
    const ElementValue* v = drawn_by(2, got);
    if (!v) return fail(desc, got);
    const auto& drawn = v->drawn;
    if (want_none) {
      if (!drawn.empty()) fail(desc, got);
      return;
    }
    // One equal text anywhere in the list is enough. It must match in full; a part of a longer
    // text does not count.
    for (const auto& t : drawn)
      if (t.text == w(4)) return;
    fail(desc, got);
  }

  void expect_window() {
    need(4);
    uint32_t id = parse_u32(w(2));
    if (w(3) != "open" && w(3) != "closed") fail_usage();
    // An id the host does not know counts as closed, so `expect window 7 closed` also holds before
    // window 7 has been used.
    bool open = host.window_known(id) && host.window(id).open;
    if (open != (w(3) == "open")) fail("window " + w(2) + " " + w(3), open ? "open" : "closed");
  }

  void expect_services() {
    Placement& p = placement(w(2));
    std::vector<int32_t> want;
    for (auto& item : comma_list(words(), 3)) {
      if (item.size() != 1) fail_usage("services are a comma list of numbers");
      want.push_back(parse_int(item[0]));
    }
    // Taken and cleared like events, but kept per placement, so checking one gauge leaves the
    // services noted for the others untouched.
    std::vector<int32_t> got = p.services;
    p.services.clear();
    if (want != got) fail("services " + list_text(want), list_text(got));
  }

  void expect_messageboxes() {
    need(3);
    // Counts the boxes the environment holds, whether or not `expect messagebox` has compared
    // them, and does not move its position.
    size_t got = r.env_.message_boxes().size();
    if (got != parse_u32(w(2))) fail("messageboxes " + w(2), std::to_string(got));
  }

  // expect tooltip|help|cursor GAUGE at X,Y VALUE
  void expect_pointer() {
    need(6);
    const std::string& what = w(1);
    if (w(3) != "at") fail_usage();
    Placement& p = placement(w(2));
    Point pt = parse_point(w(4));
    MouseMap mouse(p.gauge->mouse);  // tooltips may have changed since the last look
    if (what == "tooltip") {
      const char* t = mouse.tooltip_at(pt.x, pt.y);
      // The text lies in module memory; the read stops after 512 bytes if no NUL comes earlier.
      std::string got = t ? quote(std::string(t, strnlen(t, 512))) : "none";
      // Quotes are added on both sides before comparing, so bare `none`, meaning no tooltip,
      // differs from a tooltip whose text is none.
      std::string want = words()[5].quoted || w(5) != "none" ? quote(w(5)) : "none";
      if (got != want) fail("tooltip " + want, got);
    } else if (what == "help") {
      uint32_t got = mouse.help_at(pt.x, pt.y);
      if (got != parse_u32(w(5))) fail("help " + w(5), hex(got));
    } else {
      int32_t got = mouse.cursor_at(pt.x, pt.y);
      if (got != parse_int(w(5))) fail("cursor " + w(5), std::to_string(got));
    }
  }

  // expect simfile PATH present|absent | contains "TEXT" | == "TEXT"
  void expect_simfile() {
    if (count() != 4 && count() != 5) fail_usage();
    fs::path path = inside_sim(w(2));
    std::error_code ec;
    // False for a folder and where the path cannot be examined, so both count as absent.
    bool exists = fs::is_regular_file(path, ec);
    if (count() == 4) {
      if (w(3) != "present" && w(3) != "absent") fail_usage();
      if (exists != (w(3) == "present"))
        fail("simfile " + quote(w(2)) + " " + w(3), exists ? "present" : "absent");
      return;
    }
    if (w(3) != "contains" && w(3) != "==") fail_usage();
    std::string desc = "simfile " + quote(w(2)) + " " + w(3) + " " + quote(w(4));
    if (!exists) return fail(desc, "no such file");
    // Read as raw bytes, so == is exact down to line ends: a file with \r\n does not equal a text
    // with \n.
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = w(3) == "==" ? content == w(4) : content.find(w(4)) != std::string::npos;
    if (!ok)
      fail(desc, content.size() > 400 ? quote(content.substr(0, 400)) + "..." : quote(content));
  }

  // expect block "NAME" published|withdrawn
  // expect block "NAME" i32|u32|f64 OFFSET OP VALUE [within E]
  // expect block "NAME" text OFFSET SIZE "TEXT"
  void expect_block() {
    const std::string& name = w(2);
    const std::string& type = w(3);
    if (type == "published" || type == "withdrawn") {
      need(4);
      bool published = host.block_published(name);
      if (published != (type == "published"))
        fail("block " + quote(name) + " " + type, published ? "published" : "not published");
      return;
    }
    if (count() < 6) fail_usage();
    const double offset_v = parse_number(w(4));
    if (offset_v < 0 || offset_v > 4096 || offset_v != std::floor(offset_v))
      fail_usage("an offset is 0..4096");
    const size_t offset = size_t(offset_v);
    const std::string desc = "block " + quote(name) + " " + type + " at " + w(4);
    const auto* block = static_cast<const uint8_t*>(host.published_block(name));
    if (type == "text") {
      need(7);
      const double size_v = parse_number(w(5));
      if (size_v < 1 || size_v > 256 || size_v != std::floor(size_v))
        fail_usage("a text size is 1..256");
      // Tested only after the size was read, so a wrongly written line is reported as such even
      // when the block is missing.
      if (!block) return fail(desc + " " + quote(w(6)), "no such block published");
      const char* text = reinterpret_cast<const char*>(block + offset);
      // A text may fill its field without a NUL behind it; the given size then ends it.
      std::string got(text, strnlen(text, size_t(size_v)));
      if (got != w(6)) fail(desc + " " + quote(w(6)), quote(got));
      return;
    }
    if (type != "i32" && type != "u32" && type != "f64") fail_usage();
    const std::string& op = w(5);
    const double want = parse_number(w(6));
    const double within = tolerance_at(7);
    const std::string expected =
        desc + " " + op + " " + w(6) + (count() == 9 ? " within " + w(8) : "");
    if (!block) return fail(expected, "no such block published");
    // A double holds each i32 and u32 exactly, so one comparison serves all three types.
    double got = 0;
    if (type == "i32") {
      int32_t v;
      // Copied and not read through a cast pointer, because the offset need not suit the alignment
      // of the type.
      std::memcpy(&v, block + offset, 4);
      got = v;
    } else if (type == "u32") {
      uint32_t v;
      std::memcpy(&v, block + offset, 4);
      got = v;
    } else {
      std::memcpy(&got, block + offset, 8);
    }
    if (!compare(got, op, want, within)) fail(expected, number_text(got));
  }

  static std::string calls_text(const std::vector<WindowCall>& calls) {
    if (calls.empty()) return "no calls";
    std::string s;
    for (size_t i = 0; i < calls.size(); ++i)
      s += (i ? ", " : "") + calls[i].op + " " + std::to_string(calls[i].id);
    return s;
  }
  static std::string list_text(const std::vector<int32_t>& v) {
    if (v.empty()) return "none";
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s;
  }

  void expect_value() {
    // expect value GAUGE N [x|y|rotation] OP VALUE [within E]
    if (count() < 6) fail_usage();
    Placement& p = placement(w(2));
    int index = parse_int(w(3));
    size_t i = 4;
    std::string axis;
    // A named axis pushes the operator and value one place on. In `expect value G 3 x > 5` the
    // operator is at index 5, and without the x it would be at 4.
    if (w(i) == "x" || w(i) == "y" || w(i) == "rotation") axis = w(i++);
    std::string op = w(i);
    double want = parse_number(w(i + 1));
    double tol = tolerance_at(i + 2);
    std::string desc = w(2) + " element " + w(3) + (axis.empty() ? "" : " " + axis) + " value " +
                       op + " " + w(i + 1);
    auto it = p.values.find(index);
    if (it == p.values.end()) return fail(desc, "no value (the element has not run)");
    const ElementValue& v = it->second;
    bool has = false;
    double got = 0;
    // With no axis named, the first value the element has is used, in the order main, y, x. A
    // rotation is not tried, so it has to be named.
    if (axis.empty()) {
      if (v.has_main)
        has = true, got = v.main;
      else if (v.has_y)
        has = true, got = v.y;
      else if (v.has_x)
        has = true, got = v.x;
    } else if (axis == "x") {
      has = v.has_x, got = v.x;
    } else if (axis == "y") {
      has = v.has_y, got = v.y;
    } else {
      has = v.has_rotation, got = v.rotation;
    }
    // Differs from the failure above: here the element has run but holds no value of the kind
    // asked for.
    if (!has) return fail(desc, "no value (no callback or token)");
    if (!compare(got, op, want, tol)) fail(desc, number_text(got));
  }

  void expect_sound() {
    // Must stay alive for the whole method, as the pointers from find_sound lead into it.
    auto all = r.env_.sound_buffers();
    if (count() == 4 && w(2) == "device") {
      int open = r.env_.sound_devices_open();
      if (w(3) != "open" && w(3) != "closed") fail_usage();
      if ((open > 0) != (w(3) == "open"))
        fail("sound device " + w(3), open > 0 ? "open" : "closed");
      return;
    }
    if (count() == 5 && (w(3) == "bytes" || w(3) == "format")) {
      const std::string desc = "sound " + w(2) + " " + w(3) + " " + w(4);
      const SoundBufferState* b = find_sound(all, w(2));
      if (w(3) == "bytes") {
        uint32_t want = parse_u32(w(4));
        if (!b) return fail(desc, "no such sound");
        if (b->length != want) fail(desc, std::to_string(b->length));
        return;
      }
      std::vector<std::string> parts;
      std::stringstream ss(w(4));
      // `2,22050,16` gives the parts 2, 22050 and 16, compared as channels, samples per second and
      // bits per sample.
      for (std::string part; std::getline(ss, part, ',');) parts.push_back(part);
      if (parts.size() != 3) fail_usage("a format is CHANNELS,RATE,BITS");
      uint32_t channels = parse_u32(parts[0]), rate = parse_u32(parts[1]),
               bits = parse_u32(parts[2]);
      if (!b) return fail(desc, "no such sound");
      const plat_wave_format& f = b->format;
      if (f.channels != channels || f.samples_per_sec != rate || f.bits_per_sample != bits)
        fail(desc, std::to_string(f.channels) + "," + std::to_string(f.samples_per_sec) + "," +
                       std::to_string(f.bits_per_sample));
      return;
    }
    if (count() == 5 && (w(3) == "plays" || w(3) == "volume")) {
      const SoundBufferState* b = find_sound(all, w(2));
      if (!b) return fail("sound " + w(2) + " " + w(3) + " " + w(4), "no such sound");
      int got = w(3) == "plays" ? b->plays : b->volume;
      if (got != parse_int(w(4)))
        fail("sound " + w(2) + " " + w(3) + " " + w(4), std::to_string(got));
      return;
    }
    need(4);
    const SoundBufferState* b = find_sound(all, w(2));
    const std::string& state = w(3);
    // Only for the failure message, and the order matters: a released buffer is shown as released
    // even if its playing mark is still set.
    std::string got = !b            ? "none"
                      : b->released ? "released"
                      : b->playing  ? (b->looping ? "looping" : "playing")
                                    : "stopped";
    // The states overlap on purpose of the tests below: a looping sound also passes as `playing`
    // and as `created`, and a stopped one as `created`. Only `none` and `released` hold without a
    // live buffer.
    bool ok;
    if (state == "none")
      ok = !b;
    else if (state == "created")
      ok = b && !b->released;
    else if (state == "playing")
      ok = b && !b->released && b->playing;
    else if (state == "looping")
      ok = b && !b->released && b->playing && b->looping;
    else if (state == "stopped")
      ok = b && !b->released && !b->playing;
    else if (state == "released")
      ok = b && b->released;
    else
      fail_usage("sound states: none created playing looping stopped released");
    if (!ok) fail("sound " + w(2) + " " + state, got);
  }

  void expect_messagebox() {
    // expect messagebox "CAPTION" "TEXT" [flags F] [owned]
    if (count() < 4) fail_usage();
    std::string caption = w(2), text = w(3);
    bool check_flags = false, check_owned = false;
    uint32_t flags = 0;
    // Options may come in either order. The one for flags takes the next word as well, which is
    // why the index moves inside the body.
    for (size_t i = 4; i < count(); ++i) {
      if (w(i) == "flags") {
        check_flags = true;
        flags = parse_u32(w(++i));
      } else if (w(i) == "owned") {
        check_owned = true;
      } else {
        fail_usage("unknown messagebox option " + w(i));
      }
    }
    auto boxes = r.env_.message_boxes();
    std::string desc = "messagebox " + quote(caption) + " " + quote(text);
    // Each call compares the next box in the order shown and then moves on, matching or not. With
    // boxes A and B, expecting B first fails against A, and the following call looks at B.
    if (boxes_checked >= boxes.size()) return fail(desc, "no further message box");
    const MessageBoxRecord& b = boxes[boxes_checked++];
    std::string got = "messagebox " + quote(b.caption) + " " + quote(b.text) + " flags " +
                      hex(b.flags) + (b.owned ? " owned" : " unowned");
    // Flags and owner count only when the line names them, so a short line does not fail over
    // them, though the message still shows what they were.
    if (b.caption != caption || b.text != text || (check_flags && b.flags != flags) ||
        (check_owned && !b.owned))
      fail(desc + (check_flags ? " flags " + hex(flags) : "") + (check_owned ? " owned" : ""), got);
  }
};

namespace {

// The built-in rows. A handler reads its line through the runner's state.
struct BuiltInRow {
  // The words that select the row, one blank between them. row_of_line compares them with the line
  // word by word.
  const char* name;
  const char* usage;
  // A plain function pointer, so the lambdas in the table must not capture anything; what they
  // need comes through the RunnerState.
  void (*run)(RunnerState&);
};

// The order of the rows does not decide which one runs, since the longest match wins, but it is
// the order in which error messages list them. Usage forms are separated by \n, which usage_forms
// relies on.
const BuiltInRow kBuiltInRows[] = {
    // set-up
    {"module", "module NAME", [](RunnerState& s) { s.cmd_module(); }},
    {"simfolder", "simfolder DIR", [](RunnerState& s) { s.cmd_simfolder(); }},
    {"process", "process NAME",
     [](RunnerState& s) {
       s.need(2);
       s.process_name = s.w(1);
       // Before `simfolder` there is no path to build yet; that command sets it later with the
       // name stored here.
       if (!s.sim_folder.empty()) s.set_process_path();
     }},
    {"simfile", "simfile PATH from SRC\nsimfile PATH text \"TEXT\"\nsimfile PATH remove",
     [](RunnerState& s) { s.cmd_simfile(); }},
    {"workdir", "workdir simfolder", [](RunnerState& s) { s.cmd_workdir(); }},
    {"window", "window class NAME [title \"T\"]",
     [](RunnerState& s) {
       if (s.count() != 3 && s.count() != 5) fail_usage();
       if (s.w(1) != "class" || (s.count() == 5 && s.w(3) != "title")) fail_usage();
       s.env().add_window(s.w(2), s.count() == 5 ? s.w(4) : "");
     }},
    {"nowindows", "nowindows",
     [](RunnerState& s) {
       s.need(1);
       s.env().clear_windows();
     }},
    {"nosound", "nosound",
     [](RunnerState& s) {
       s.need(1);
       s.env().set_sound_device_available(false);
     }},
    {"sound", "sound NAME = SOURCE\nsound device on|off", [](RunnerState& s) { s.cmd_sound(); }},
    // panel windows and placements
    {"panel open", "panel open N", [](RunnerState& s) { s.cmd_panel(); }},
    {"panel close", "panel close N", [](RunnerState& s) { s.cmd_panel(); }},
    {"panel toggle", "panel toggle N", [](RunnerState& s) { s.cmd_panel(); }},
    {"place", "place GAUGE on N [at X,Y] [size W,H] [as NAME]",
     [](RunnerState& s) { s.cmd_place(); }},
    {"install", "install",
     [](RunnerState& s) {
       s.need(1);
       s.host.install_pending();
     }},
    {"remove", "remove GAUGE",
     [](RunnerState& s) {
       s.need(2);
       s.host.remove(s.placement(s.w(1)));
     }},
    {"unload", "unload",
     [](RunnerState& s) {
       s.need(1);
       // The script goes on after this, so later lines can check what the modules did while being
       // released.
       s.host.unload_all();
       s.unloaded = true;
     }},
    // the aircraft and the clock
    {"set", "set TOKEN = VALUE\nset TOKEN = int VALUE", [](RunnerState& s) { s.cmd_set(); }},
    {"second", "second S",
     [](RunnerState& s) {
       s.need(2);
       s.host.aircraft().set_second(parse_int(s.w(1)));
     }},
    {"tick", "tick MS",
     [](RunnerState& s) {
       s.need(2);
       // Sets the aircraft's clock and then copies it to the environment, as advance() does, so
       // the two agree after a jump as well.
       s.host.aircraft().set_tick_count(parse_u32(s.w(1)));
       s.env().set_tick_count(s.host.aircraft().tick_count());
     }},
    {"advance", "advance T",
     [](RunnerState& s) {
       s.need(2);
       s.advance(parse_time_ms(s.w(1)));
     }},
    {"run", "run T [every T2]", [](RunnerState& s) { s.cmd_run(); }},
    {"event", "event ID [ARG]",
     [](RunnerState& s) {
       if (s.count() != 2 && s.count() != 3) fail_usage();
       // A left-out argument is sent as 0, the same rule `expect events` uses.
       s.host.aircraft().apply_event(parse_u32(s.w(1)), s.count() == 3 ? parse_u32(s.w(2)) : 0);
     }},
    {"events", "events at once\nevents when returned",
     [](RunnerState& s) {
       s.need(3);
       if (s.w(1) == "at" && s.w(2) == "once") return s.host.set_events_at_once(true);
       if (s.w(1) == "when" && s.w(2) == "returned") return s.host.set_events_at_once(false);
       fail_usage();
     }},
    {"notches", "notches TOKEN V1,V2,...",
     [](RunnerState& s) {
       s.need(3);
       // The values are one word of the line: `0,10,20` is accepted, while bare `0, 10, 20` is
       // three words and fails the count above.
       std::vector<double> n;
       std::stringstream ss(s.w(2));
       std::string item;
       while (std::getline(ss, item, ',')) n.push_back(parse_number(item));
       s.host.aircraft().set_notches(token_ref(s.w(1)), n);
     }},
    {"keydown", "keydown VK",
     [](RunnerState& s) {
       s.need(2);
       s.env().set_key_down(parse_int(s.w(1)), true);
     }},
    {"keyup", "keyup VK",
     [](RunnerState& s) {
       s.need(2);
       s.env().set_key_down(parse_int(s.w(1)), false);
     }},
    // the host's flight-plan block
    {"flightplan waypoint", "flightplan waypoint IDENT LAT LON",
     [](RunnerState& s) {
       s.need(5);
       s.host.flight_plan().add_waypoint(s.w(2), parse_number(s.w(3)), parse_number(s.w(4)));
     }},
    {"flightplan waypoint raw", "flightplan waypoint raw IDENT LAT LON",
     [](RunnerState& s) {
       s.need(6);
       // The raw form passes the full identifier width along, so a longer text is refused first.
       if (s.w(3).size() > FlightPlan::kIdentBytes) fail_usage("an identifier is at most 8 bytes");
       s.host.flight_plan().add_waypoint(s.w(3), parse_number(s.w(4)), parse_number(s.w(5)),
                                         FlightPlan::kIdentBytes);
     }},
    {"flightplan clear", "flightplan clear",
     [](RunnerState& s) {
       s.need(2);
       // Emptying the plan also switches it off; `flightplan active N` is needed to turn it on
       // again.
       s.host.flight_plan().clear();
       s.host.flight_plan().set_active(false);
     }},
    {"flightplan active", "flightplan active N",
     [](RunnerState& s) {
       s.need(3);
       s.host.flight_plan().set_active(true);
       s.host.flight_plan().set_active_index(parse_int(s.w(2)));
     }},
    {"flightplan off", "flightplan off",
     [](RunnerState& s) {
       s.need(2);
       s.host.flight_plan().set_active(false);
     }},
    {"flightplan distance", "flightplan distance M",
     [](RunnerState& s) {
       s.need(3);
       s.host.flight_plan().set_distance_m(parse_number(s.w(2)));
     }},
    {"flightplan crosstrack", "flightplan crosstrack M",
     [](RunnerState& s) {
       s.need(3);
       s.host.flight_plan().set_cross_track_m(parse_number(s.w(2)));
     }},
    {"flightplan size", "flightplan size N",
     [](RunnerState& s) {
       s.need(3);
       s.host.flight_plan().set_size_word(parse_u32(s.w(2)));
     }},
    {"flightplan count", "flightplan count N",
     [](RunnerState& s) {
       s.need(3);
       // A count word as a damaged block may hold: 0 .. 4294967295, or negative.
       const double n = parse_number(s.w(2));
       // Written as a negated range so that NaN, for which both comparisons are false, is refused
       // too.
       if (!(n >= -2147483648.0 && n <= 4294967295.0) || n != std::floor(n))
         fail_syntax("a count is a whole number from -2147483648 to 4294967295");
       // A negative count goes through int32_t because turning a negative double straight into an
       // unsigned type is undefined. This way -1 becomes 4294967295, the same bits.
       if (!s.host.flight_plan().set_count_word(n < 0 ? uint32_t(int32_t(n)) : uint32_t(n)))
         fail_syntax("a count past " + std::to_string(FlightPlan::kMaxBackedCount) +
                     " that a gauge would still read is more than the bench backs");
     }},
    {"flightplan absent", "flightplan absent",
     [](RunnerState& s) {
       s.need(2);
       // Only the block's registration under its name goes; the flight plan object is not touched,
       // and `flightplan present` offers its block again.
       s.host.remove_host_block(kFlightPlanBlockName);
     }},
    {"flightplan present", "flightplan present",
     [](RunnerState& s) {
       s.need(2);
       s.host.add_host_block(kFlightPlanBlockName, s.host.flight_plan().block());
     }},
    // frames and the mouse
    {"frame", "frame [N]",
     [](RunnerState& s) {
       if (s.count() > 2) fail_usage();
       // Plain `frame` runs one; 0 is allowed and runs none.
       int n = s.count() == 2 ? parse_int(s.w(1)) : 1;
       if (n < 0) fail_syntax("frame count below 0");
       for (int i = 0; i < n; ++i) s.host.run_frame();
     }},
    {"click",
     "click GAUGE BUTTON at X,Y\nclick GAUGE BUTTON second at X,Y\nclick GAUGE flags F at X,Y",
     [](RunnerState& s) { s.cmd_click(false); }},
    {"hold", "hold GAUGE BUTTON [second] at X,Y for N frames",
     [](RunnerState& s) { s.cmd_click(true); }},
    {"drag", "drag GAUGE from X1,Y1 to X2,Y2 [steps N]", [](RunnerState& s) { s.cmd_drag(); }},
    {"forget", "forget events\nforget calls",
     [](RunnerState& s) {
       s.need(2);
       // Drops what has gathered so far without judging it, so the next expectation starts from
       // here.
       if (s.w(1) == "events") return s.host.events().clear();
       if (s.w(1) == "calls") return s.host.calls().clear();
       fail_usage();
     }},
    {"log", "log \"TEXT\"",
     [](RunnerState& s) {
       s.need(2);
       // The prefix keeps a script's own text apart from the bench's lines: `expect panel clean`
       // searches for lines that begin with `panel load `, and a logged text cannot pass for one.
       s.log().line("log " + s.w(1));
     }},
    // expectations
    {"expect events", "expect events ID [ARG], ID [ARG], ...",
     [](RunnerState& s) { s.expect_events(); }},
    {"expect no events", "expect no events", [](RunnerState& s) { s.expect_no_events(); }},
    {"expect token", "expect token TOKEN OP VALUE [within E]",
     [](RunnerState& s) { s.expect_token(); }},
    {"expect hidden", "expect hidden GAUGE N", [](RunnerState& s) { s.expect_hidden(); }},
    {"expect shown", "expect shown GAUGE N", [](RunnerState& s) { s.expect_hidden(); }},
    {"expect value", "expect value GAUGE N [x|y|rotation] OP VALUE [within E]",
     [](RunnerState& s) { s.expect_value(); }},
    {"expect text", "expect text GAUGE N \"TEXT\"", [](RunnerState& s) { s.expect_text(); }},
    {"expect drawn", "expect drawn GAUGE N \"TEXT\"\nexpect drawn GAUGE N none",
     [](RunnerState& s) { s.expect_drawn(); }},
    {"expect not drawn", "expect not drawn GAUGE N \"TEXT\"",
     [](RunnerState& s) { s.expect_not_drawn(); }},
    {"expect window", "expect window N open|closed", [](RunnerState& s) { s.expect_window(); }},
    {"expect calls", "expect calls C, C, ...", [](RunnerState& s) { s.expect_calls(); }},
    {"expect no calls", "expect no calls", [](RunnerState& s) { s.expect_no_calls(); }},
    {"expect services", "expect services GAUGE S, S, ...",
     [](RunnerState& s) { s.expect_services(); }},
    {"expect sound",
     "expect sound NAME STATE\nexpect sound NAME plays N\nexpect sound NAME volume V\n"
     "expect sound NAME bytes N\nexpect sound NAME format CH,RATE,BITS\n"
     "expect sound device open|closed",
     [](RunnerState& s) { s.expect_sound(); }},
    {"expect messagebox", "expect messagebox \"CAPTION\" \"TEXT\" [flags F] [owned]",
     [](RunnerState& s) { s.expect_messagebox(); }},
    {"expect messageboxes", "expect messageboxes N",
     [](RunnerState& s) { s.expect_messageboxes(); }},
    {"expect tooltip", "expect tooltip GAUGE at X,Y \"TEXT\"",
     [](RunnerState& s) { s.expect_pointer(); }},
    {"expect help", "expect help GAUGE at X,Y ID", [](RunnerState& s) { s.expect_pointer(); }},
    {"expect cursor", "expect cursor GAUGE at X,Y C", [](RunnerState& s) { s.expect_pointer(); }},
    {"expect block",
     "expect block \"NAME\" published|withdrawn\n"
     "expect block \"NAME\" i32|u32|f64 OFFSET OP VALUE [within E]\n"
     "expect block \"NAME\" text OFFSET SIZE \"TEXT\"",
     [](RunnerState& s) { s.expect_block(); }},
    {"expect simfile",
     "expect simfile PATH present|absent\nexpect simfile PATH contains \"TEXT\"\n"
     "expect simfile PATH == \"TEXT\"",
     [](RunnerState& s) { s.expect_simfile(); }},
    {"expect flag", "expect flag NAME on|off", [](RunnerState& s) { s.expect_flag(); }},
    {"expect sim", "expect sim NAME OP VALUE", [](RunnerState& s) { s.expect_counter(); }},
    {"expect count", "expect count ID OP N", [](RunnerState& s) { s.expect_counter(); }},
};

bool is_built_in(const std::string& name) {
  for (const BuiltInRow& b : kBuiltInRows)
    if (name == b.name) return true;
  return false;
}

}  // namespace

// Adds rows for runs that start later; a RunnerState already made keeps the table it took. A name
// registered again replaces its row in place, so calling a register function twice leaves no
// doubles.
void register_script_commands(const std::vector<CommandRow>& rows) {
  for (const CommandRow& row : rows) {
    // Built-in names cannot be replaced from outside; such a row is passed over without an error.
    if (is_built_in(row.name)) continue;
    auto& added = added_rows();
    auto same = std::find_if(added.begin(), added.end(),
                             [&](const CommandRow& r) { return r.name == row.name; });
    if (same != added.end())
      *same = row;
    else
      added.push_back(row);
  }
}

// The full table, built-in rows first and then the added ones in the order they came. It is built
// anew on each call, so the caller may move rows out of it, as RunnerState does.
std::vector<CommandRow> script_commands() {
  std::vector<CommandRow> rows;
  for (const BuiltInRow& b : kBuiltInRows) {
    auto run = b.run;
    // Wraps the plain function pointer in the handler form that added rows use. It follows
    // c.runner, so a built-in handler works only with a context made by run_command.
    rows.push_back({b.name, b.usage, [run](CommandContext& c) { run(*c.runner); }});
  }
  for (const CommandRow& row : added_rows()) rows.push_back(row);
  return rows;
}

// Gives commands in other files the same number rules, so `record start` takes hex and signs just
// as `set` does.
double parse_script_number(const std::string& text) { return parse_number(text); }

// Splits a usage text at its line ends and skips empty lines, so a stray \n at the end does not
// show as an empty form.
std::vector<std::string> usage_forms(const std::string& usage) {
  std::vector<std::string> forms;
  std::stringstream ss(usage);
  std::string form;
  while (std::getline(ss, form))
    if (!form.empty()) forms.push_back(form);
  return forms;
}

ScriptRunner::ScriptRunner(Environment& env, EventLog& log, RunOptions options)
    : env_(env), log_(log), options_(std::move(options)) {}

// The state refers to the host, so it goes first. This matters when a run was begun but end() was
// not reached.
ScriptRunner::~ScriptRunner() {
  impl_.reset();
  host_.reset();
}

std::vector<ScriptLine> ScriptRunner::parse(const std::string& path) {
  std::map<std::string, std::string> defines = options_.defines;
  // Absolute, so that a path built from it means the same in any script folder.
  std::error_code ec;
  fs::path modules = fs::absolute(options_.modules_dir, ec);
  // Replaces a MODULES the caller may have defined, so the variable agrees with the folder
  // `module` loads from. WORK below is treated the other way round: a caller's value stays.
  defines["MODULES"] = ec ? options_.modules_dir : modules.lexically_normal().string();
  // Where the bench was started: scenarios write their pictures there, in the
  // run's own folder, rather than beside the script in the source tree.
  if (!defines.count("WORK")) {
    // If the working folder cannot be read, WORK stays undefined, and a script that uses it stops
    // with an unknown variable error.
    fs::path work = fs::current_path(ec);
    if (!ec) defines["WORK"] = work.lexically_normal().string();
  }
  return parse_script(path, defines);
}

RunStatus ScriptRunner::run(const std::string& path, const std::vector<ScriptLine>& after) {
  std::vector<ScriptLine> lines;
  try {
    lines = parse(path);
  } catch (const ScriptError& e) {
    // No host exists yet at this point, so there is nothing to unload and the method can simply
    // return.
    error_ = e.what();
    std::cerr << error_ << "\n";
    log_.line("ERROR " + error_);
    return kRunError;
  }
  // Extra lines go behind the script's own and run in the same host, so they see the state the
  // script left. They are skipped if the script stops with an error.
  lines.insert(lines.end(), after.begin(), after.end());
  return run_lines(lines);
}

// The host comes first because the state is built around a reference to it. Must be called before
// step() and end(), which use both without checking.
void ScriptRunner::begin() {
  host_ = std::make_unique<Host>(env_, log_);
  impl_ = std::make_unique<RunnerState>(*this, *host_);
}

// Runs one line and returns false only for a script error. A missed expectation also returns true,
// as it is kept in failures_ and shows in the result of end().
bool ScriptRunner::step(const ScriptLine& l, bool echo) {
  bool ok = true;
  impl_->line = &l;
  if (echo) log_.line(where(l) + ": " + l.source);
  try {
    impl_->run_command();
  } catch (const ScriptError& e) {
    error_ = where(l) + ": " + e.what();
    std::cerr << error_ << "\n";
    log_.line("ERROR " + error_);
    ok = false;
  }
  // The line belongs to the caller and may be gone after this call, so the pointer is not kept.
  // Clearing it also comes before the observers, which run outside any command.
  impl_->line = nullptr;
  // Done after each line, one that failed included, so observers see what the last command left
  // behind.
  host_->observe_environment();
  host_->notify_step_observers();
  return ok;
}

RunStatus ScriptRunner::end() {
  // Release-time behaviour belongs to the run, so it shows in the log.
  log_.line("end of script");
  // Modules are released while the state still lives: their closing code may use the sim folder or
  // the working folder, and the next line can remove the one and leave the other.
  host_->unload_all();
  impl_.reset();
  // Knows only of missed expectations; whether a line ended the script is for the caller of step()
  // to remember.
  return failures_.empty() ? kRunPassed : kRunFailed;
}

// Stops at the first line that throws but still calls end(), so modules are unloaded and a
// temporary folder is removed after an error too.
RunStatus ScriptRunner::run_lines(const std::vector<ScriptLine>& lines) {
  begin();
  bool ok = true;
  for (const ScriptLine& l : lines)
    if (!(ok = step(l))) break;
  RunStatus status = end();
  // An error outranks missed expectations: a script that stopped halfway gives kRunError even if
  // failures_ is not empty.
  return ok ? status : kRunError;
}

}  // namespace bench

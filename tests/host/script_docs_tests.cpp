// The script language's page (docs/script-language.md) against the rows the
// bench runs: a command added without its line in the page, or a line left
// behind by a command renamed or removed, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/commands.h"
#include "host/script/script.h"

using namespace bench;

namespace {

// The code spans of the first cell of every row of the page's command and
// expectation tables, with the table's `\|` read as `|`.
std::vector<std::string> documented_forms(const std::string& page) {
  std::vector<std::string> forms;
  std::stringstream in(page);
  std::string line;
  bool in_table = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '|') {
      in_table = false;
      continue;
    }
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
        cell += '|';
        ++i;
      } else if (line[i] == '|') {
        break;
      } else {
        cell += line[i];
      }
    }
    const std::string head = cell.substr(cell.find_first_not_of(' '));
    if (head.rfind("command ", 0) == 0 || head.rfind("expectation ", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table || head.rfind("---", 0) == 0) continue;
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      forms.push_back(cell.substr(open + 1, close - open - 1));
      open = cell.find('`', close + 1);
    }
  }
  return forms;
}

struct Drift {
  std::vector<std::string> undocumented;  // forms of rows the page does not list
  std::vector<std::string> unknown;       // forms the page lists that no row has
  std::vector<std::string> misnamed;      // forms that do not start with their row's name
};

Drift drift(const std::vector<CommandRow>& rows, const std::string& page) {
  Drift d;
  std::vector<std::string> listed = documented_forms(page);
  std::set<std::string> known;
  for (const CommandRow& row : rows)
    for (const std::string& form : usage_forms(row.usage)) {
      known.insert(form);
      if (std::find(listed.begin(), listed.end(), form) == listed.end())
        d.undocumented.push_back(form);
      if (form != row.name && form.rfind(row.name + " ", 0) != 0) d.misnamed.push_back(form);
    }
  for (const std::string& form : listed)
    if (!known.count(form)) d.unknown.push_back(form);
  return d;
}

std::string read_page() {
  std::ifstream in(SCRIPT_LANGUAGE_PAGE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScriptLanguagePage, ListsEveryRowAndOnlyRows) {
  register_bench_commands();
  const std::string page = read_page();
  ASSERT_FALSE(page.empty()) << "cannot read " << SCRIPT_LANGUAGE_PAGE;
  Drift d = drift(script_commands(), page);
  EXPECT_EQ(d.undocumented, std::vector<std::string>{}) << "rows the page does not list";
  EXPECT_EQ(d.unknown, std::vector<std::string>{}) << "page lines no row runs";
  EXPECT_EQ(d.misnamed, std::vector<std::string>{}) << "forms that do not start with their name";
}

TEST(ScriptLanguagePage, RowsAreUniqueAndEachHasAUsage) {
  register_bench_commands();
  std::set<std::string> names;
  for (const CommandRow& row : script_commands()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
    EXPECT_FALSE(usage_forms(row.usage).empty()) << row.name;
    EXPECT_TRUE(row.handler) << row.name;
  }
}

// The check itself: a made-up page and rows that drift apart in each way.
TEST(ScriptLanguagePage, DriftIsFoundInEachDirection) {
  const std::string page =
      "| command | meaning |\n"
      "|---|---|\n"
      "| `frame [N]` | runs frames |\n"
      "| `events at once` / `events when returned` | when |\n"
      "| `expect window N open\\|closed` | state |\n"
      "| `fly away` | gone |\n"
      "\n"
      "| other | table |\n"
      "|---|---|\n"
      "| `not a command` | ignored |\n";
  auto noop = [](CommandContext&) {};
  std::vector<CommandRow> rows = {
      {"frame", "frame [N]", noop},
      {"events", "events at once\nevents when returned", noop},
      {"expect window", "expect window N open|closed", noop},
      {"tick", "tick MS", noop},
      {"panel open", "panel close N", noop},
  };
  Drift d = drift(rows, page);
  EXPECT_EQ(d.undocumented, (std::vector<std::string>{"tick MS", "panel close N"}));
  EXPECT_EQ(d.unknown, std::vector<std::string>{"fly away"});
  EXPECT_EQ(d.misnamed, std::vector<std::string>{"panel close N"});
}

}  // namespace

// Names close to a mistyped one, for error messages that say the fix
// ("did you mean TACH?"). Header-only: the command line, the script runner
// and the panel check all use it.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace bench {

inline std::string lower_ascii(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Edit distance with letter case ignored; stops counting at `cap`.
inline int name_distance(const std::string& a, const std::string& b, int cap = 64) {
  const std::string x = lower_ascii(a), y = lower_ascii(b);
  if (int(x.size()) - int(y.size()) > cap || int(y.size()) - int(x.size()) > cap) return cap;
  std::vector<int> row(y.size() + 1);
  for (size_t j = 0; j <= y.size(); ++j) row[j] = int(j);
  for (size_t i = 1; i <= x.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (size_t j = 1; j <= y.size(); ++j) {
      int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return std::min(row[y.size()], cap);
}

// Up to `most` known names nearest to `asked`, nearest first: those within a
// third of the longer name's letters (at least two edits), or that start with
// what was asked (a name cut short).
inline std::vector<std::string> nearest_names(const std::string& asked,
                                              const std::vector<std::string>& known,
                                              size_t most = 3) {
  std::vector<std::pair<int, std::string>> scored;
  const std::string asked_lower = lower_ascii(asked);
  for (const std::string& name : known) {
    if (name.empty()) continue;
    int d = name_distance(asked, name);
    int allowed = std::max<int>(2, int(std::max(asked.size(), name.size())) / 3);
    bool prefix = asked.size() >= 2 && lower_ascii(name).rfind(asked_lower, 0) == 0;
    if (d <= allowed || prefix) scored.push_back({prefix ? std::min(d, 1) : d, name});
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (const auto& [d, name] : scored) {
    if (std::find(out.begin(), out.end(), name) != out.end()) continue;
    out.push_back(name);
    if (out.size() == most) break;
  }
  return out;
}

// "; did you mean TACH?" / "; did you mean TACH, TACH_KO or VC_TACH?" / "".
inline std::string did_you_mean(const std::string& asked, const std::vector<std::string>& known) {
  std::vector<std::string> candidates = nearest_names(asked, known);
  if (candidates.empty()) return "";
  std::string s = "; did you mean ";
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (i) s += i + 1 == candidates.size() ? " or " : ", ";
    s += candidates[i];
  }
  return s + "?";
}

}  // namespace bench

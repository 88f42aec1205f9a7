// Scripts that a test writes and runs in a fresh bench: a scratch folder of
// the test's own (the script, what it includes and what it writes), removed
// when the test ends, and one call that writes a script there and runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/script/script.h"

namespace bench_test {

class ScriptFolder {
 public:
  // Named after the running test, so parallel suites never share one.
  ScriptFolder() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "bench-script-" +
                       std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       (test ? std::string(test->test_suite_name()) + "." + test->name() : "any");
    dir_ = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
  }
  ~ScriptFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScriptFolder(const ScriptFolder&) = delete;
  ScriptFolder& operator=(const ScriptFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path dir_;
};

// The runner that ran a script, kept for its failures and error.
struct ScriptRun {
  std::unique_ptr<bench::ScriptRunner> runner;
  bench::RunStatus status = bench::kRunError;
  const std::vector<std::string>& failures() const { return runner->failures(); }
  const std::string& error() const { return runner->error(); }
};

// Writes `text` as `name` in `folder` and runs it in a fresh runner over `env`.
inline ScriptRun run_script(const std::string& text, bench::Environment& env, bench::EventLog& log,
                            const ScriptFolder& folder, bench::RunOptions options,
                            const std::string& name = "s.bench") {
  std::filesystem::path path = folder.write(name, text);
  ScriptRun run;
  run.runner = std::make_unique<bench::ScriptRunner>(env, log, std::move(options));
  run.status = run.runner->run(path.string());
  return run;
}

}  // namespace bench_test

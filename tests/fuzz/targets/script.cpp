// A scenario script as a user writes it, typos and all: the parser either
// gives lines or a script error naming the place, never a fault or a hang,
// and its lines quote the source they came from.
#include "host/script/script.h"

#include <string>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::input_file("fuzz.bench", data, size);
  std::map<std::string, std::string> defines = {{"MODULES", fuzz::work_folder()},
                                                {"WORK", fuzz::work_folder()}};
  try {
    std::vector<bench::ScriptLine> lines = bench::parse_script(path, defines);
    int last = 0;
    for (const bench::ScriptLine& l : lines) {
      fuzz::require(!l.words.empty(), "a parsed line has words");
      fuzz::require(l.line > 0, "a parsed line has its number");
      if (l.file == "fuzz.bench") {
        fuzz::require(l.line > last, "lines of one file in order");
        last = l.line;
      }
      for (const bench::Word& w : l.words) {
        try {
          (void)bench::parse_script_number(w.text);
        } catch (const bench::ScriptError&) {
        }
      }
    }
  } catch (const bench::ScriptError& e) {
    fuzz::require(e.what()[0] != '\0', "a script error says what is wrong");
  }
  return 0;
}

// Arbitrary argument vectors through the engine's option parser and every option handler, with
// no conversion: inputs are not opened and outputs are not created. Tokens are separated by
// NUL bytes; token 0 is the program name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cvtr.h"
#include "options/option_table.h"
#include "quiet_engine.h"

namespace {

constexpr size_t max_tokens = 48;

void name_only(const char*) {}

// The option table with the input option reduced to taking its argument: opening files named by
// the fuzzer would read whatever the machine holds, and waiting on a device or pipe never ends.
std::vector<OptionSpec> table_without_file_access() {
    std::vector<OptionSpec> table;
    for (const OptionSpec* row = option_table;; ++row) {
        table.push_back(*row);
        if (!row->name) break;
        if (strcmp(row->name, "i") == 0) table.back().target = OptionTarget(name_only);
    }
    return table;
}

std::vector<std::string> split_tokens(const uint8_t* data, size_t size) {
    std::vector<std::string> tokens{"cvtr"};
    std::string current;
    for (size_t i = 0; i < size && tokens.size() < max_tokens; ++i) {
        if (data[i] == 0) {
            tokens.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && tokens.size() < max_tokens) tokens.push_back(current);
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quiet_engine_once();
    static const std::vector<OptionSpec> table = table_without_file_access();
    std::vector<std::string> tokens = split_tokens(data, size);
    std::vector<char*> argv;
    for (std::string& token : tokens) argv.push_back(token.data());
    argv.push_back(nullptr);

    engine_reset();
    try {
        create_option_templates();
        parse_arguments(static_cast<int>(tokens.size()), argv.data(), table.data(), nullptr);
    } catch (const EngineExit&) {
    }
    engine_reset();
    return 0;
}

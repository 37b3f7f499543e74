// Arbitrary bytes as the source file of a job: the probe, the job's argument vector as the
// command builder makes it, and the whole conversion, limited to two seconds of output.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "planning/command_builder.h"
#include "planning/conversion_settings.h"
#include "quiet_engine.h"

namespace {

std::string work_folder() {
    char pattern[] = "/tmp/quillmere-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return;
    fwrite(data, 1, size, file);
    fclose(file);
}

// The limits go just before the job's "-y" and output path, where output options belong.
std::vector<std::string> limited(std::vector<std::string> tokens) {
    tokens.insert(tokens.end() - 2, {"-t", "2", "-fs", "2000000"});
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quiet_engine_once();
    static const std::string folder = work_folder();
    const std::string source = folder + "/source";
    write_file(source, data, size);

    ConversionSettings settings;
    settings.output_folder = folder;
    SourceRow row;
    row.path = source;
    row.duration_text = "00:00:02";
    for (const ConversionJob& job : build_jobs(settings, {row})) {
        run_engine_quietly(limited(job.tokens));
        unlink(job.engine_output_path.c_str());
    }
    unlink(source.c_str());
    return 0;
}

// Runs a program as a child process and collects what it printed and its exit status.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;       // exit status; 128 + signal number when killed by a signal
    std::string out;       // standard output
    std::string err;       // standard error
};

// Runs `program` with `args` (argv[1..]); `input` is written to its standard input, which is
// then closed (so a question read from it meets end-of-file). `working_dir` empty: unchanged.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = std::string(),
                          const std::string& working_dir = std::string());

// Runs the cvtr program built with this tree.
ProcessResult run_cvtr(const std::vector<std::string>& args, const std::string& input = std::string(),
                       const std::string& working_dir = std::string());

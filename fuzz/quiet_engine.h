// What both fuzz targets need before the engine runs thousands of times in one process.
#pragma once

#include <string>
#include <vector>

// Once per process: the libraries' set-up, and the engine's and the libraries' messages sent to
// /dev/null (printing them would cost most of the time of a run).
void quiet_engine_once();

// One engine_main() run over `tokens` (token 0 is the program name) after engine_reset(). Every
// end the engine has for a refused run (EngineExit) is a normal outcome here; anything else,
// a sanitizer report or a library assertion, is a finding.
void run_engine_quietly(std::vector<std::string> tokens);

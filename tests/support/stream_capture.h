// Reading back what an in-process engine run wrote to a temporary stream.
#pragma once

#include <cstdio>
#include <string>

// Everything written to `stream` so far (it is flushed and read from its start).
std::string read_all(FILE* stream);

// The command-line batch mode: quillmere --batch -o FOLDER [settings options] FILE...
#pragma once

#include <vector>

#include "planning/presets.h"

// Returns the process exit status: 0 only when every file was converted. `user_presets` are the
// user's own presets, which --preset and --list-presets offer beside the built-ins.
int run_batch_cli(int argc, char** argv, const std::vector<Preset>& user_presets = {});

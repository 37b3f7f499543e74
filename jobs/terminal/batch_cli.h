// The command-line batch mode: quillmere --batch -o FOLDER [settings options] FILE...
#pragma once

// Returns the process exit status: 0 only when every file was converted.
int run_batch_cli(int argc, char** argv);

#include "batch_cli.h"
int run_batch_cli(int, char**) { return 1; }

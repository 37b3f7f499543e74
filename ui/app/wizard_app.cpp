#include "wizard_app.h"
int run_wizard_app(int, char**) { return 1; }

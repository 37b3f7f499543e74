// Application start: enables the libraries, shows the wizard modally, returns the exit status.
#pragma once

int run_wizard_app(int argc, char** argv);

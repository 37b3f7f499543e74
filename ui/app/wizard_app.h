// Application start: enables the libraries, shows the wizard modally, returns the exit status.
#pragma once

#include <functional>

class WizardDialog;

// The whole program run: a QApplication, then run_wizard.
int run_wizard_app(int argc, char** argv);

// Builds the wizard with its three pages, enables the libraries, calls on_start (if any) with the
// wizard and runs it modally. Needs a QApplication. Returns the exit status.
int run_wizard(const std::function<void(WizardDialog&)>& on_start = {});

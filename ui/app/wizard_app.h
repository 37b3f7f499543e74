// Application start: enables the libraries, shows the wizard modally, returns the exit status.
#pragma once

#include <QStringList>

#include <functional>

class WizardDialog;

// The whole program run: a QApplication, then run_wizard with the files named on the command
// line.
int run_wizard_app(int argc, char** argv);

// The files among the program's arguments (without the program itself): every argument but
// options ("-x", "--xyz"); after "--" every argument is a file.
QStringList start_files(const QStringList& arguments);

// Builds the wizard with its three pages, enables the libraries, calls on_start (if any) with the
// wizard and runs it modally. Once the wizard is up, `files` are added to the source list as
// "&Add" adds them. The stop signals (stop_signals.h) close the window as the desktop destroying it
// would (the running batch is stopped and leaves only complete files). Needs a QApplication.
// Returns the exit status: 0, or stop_exit_status() of the signal that closed it.
int run_wizard(const QStringList& files = {}, const std::function<void(WizardDialog&)>& on_start = {});

// The quit request: the "q" key on a terminal, the host's stop request, and signals 2 and 15.
#pragma once

// 1 when the run should stop (quit key pressed, host asked to stop); reads a waiting key from a
// terminal standard input without blocking.
int quit_key_check();

// Interrupt callback for the format library: non-zero stops blocking I/O.
int engine_interrupt_callback(void* opaque);

// Installs on_termination_signal for SIGINT and SIGTERM.
void install_signal_handlers();
void on_termination_signal(int signal_number);

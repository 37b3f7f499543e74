#include "termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// Written from the signal handler: only a write(2) to the pipe, which is safe there.
volatile sig_atomic_t signal_pipe = -1;

void on_signal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (signal_pipe >= 0) static_cast<void>(write(signal_pipe, &byte, 1));
    errno = saved;
}

// Dismisses the innermost dialog that runs its own loop above a window of the program (a message
// box, a file dialog) and comes back once that loop has ended; then deletes the windows.
void close_windows() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->parentWidget()) {
        dialog->reject();
        QTimer::singleShot(0, close_windows);
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->parentWidget() || !window->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
        window->deleteLater();
    }
}

}  // namespace

WindowsCloseOnTermination::WindowsCloseOnTermination(std::span<const int> guarded) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        unsigned char bytes[16];
        ssize_t got = 0;
        while ((got = read(pipe_[0], bytes, sizeof bytes)) > 0) received_ = bytes[got - 1];
        close_windows();
    });
    signal_pipe = pipe_[1];
    handlers_ = std::make_unique<SignalHandlers>(guarded, on_signal);
}

WindowsCloseOnTermination::~WindowsCloseOnTermination() {
    if (pipe_[0] < 0) return;
    handlers_.reset();
    signal_pipe = -1;
    notifier_.reset();
    close(pipe_[0]);
    close(pipe_[1]);
}

}  // namespace platform

// The Qt window behind a Dialog: routes Enter, Escape, the close box and destruction back to it.
#pragma once

#include <QDialog>

namespace platform {

class Dialog;

class DialogWindow : public QDialog {
public:
    DialogWindow(Dialog& owner, QWidget* parent, bool child);
    ~DialogWindow() override;

    void accept() override;
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Dialog& owner_;
};

}  // namespace platform

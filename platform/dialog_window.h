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
    // Enter inside a child page belongs to the window that holds it (whose default button then
    // answers it); a modal or top-level dialog answers it itself. Escape goes to OnEscape.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Dialog& owner_;
    bool child_;
};

}  // namespace platform

/*
 * Shows modal message boxes captioned with the program's title, turning the MB_ flags into a
 * QMessageBox icon and button set and the pressed button back into an ID answer. The low four bits
 * choose the buttons, the next four the icon. Every request goes through CallOnUiThread, to an
 * installed MessageBoxHandler if there is one, otherwise to show_message_box.
 */
#include "message_box.h"

#include <QPushButton>
#include <QMessageBox>

#include "profile.h"
#include "ui_thread.h"

namespace platform {

namespace {

MessageBoxHandler& handler() {
    static MessageBoxHandler installed;
    return installed;
}

QMessageBox::Icon icon_for(unsigned type) {
    // Only the icon bits count: MB_YESNO | MB_ICONQUESTION is 0x24, masked to 0x20, giving
    // Question; MB_ICONEXCLAMATION (0x30) and 0 both fall to the default.
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            // Also the answer when the caller names no icon: every button set we offer gets the
            // exclamation mark then.
            return QMessageBox::Warning;
    }
}

int show_message_box(const MessageBoxRequest& request) {
    QWidget* parent = request.owner ? request.owner->window() : nullptr;
    QMessageBox box(icon_for(request.type), request.caption, request.text, QMessageBox::NoButton, parent);
    // For 0x24 this gives 4, MB_YESNO; a value with no case below, such as 2, gets a lone OK
    // button.
    const unsigned buttons = request.type & 0x0F;
    QMessageBox::StandardButton escape = QMessageBox::Cancel;
    switch (buttons) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // A Yes/No box has no Cancel, so Escape and the close box press No.
            escape = QMessageBox::No;
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            escape = QMessageBox::Ok;
            break;
    }
    box.setEscapeButton(escape);
    // Paths and reasons in a message are there to be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The action is what the user came for ("Open folder"): Enter takes it.
    QPushButton* action = request.action.isEmpty() ? nullptr : box.addButton(request.action, QMessageBox::ActionRole);
    if (action) box.setDefaultButton(action);
    const int chosen = box.exec();
    // Checked before the switch because exec's result for an ActionRole button is not one of the
    // standard buttons.
    if (action && box.clickedButton() == action) return IDACTION;
    switch (chosen) {
        case QMessageBox::Ok:
            // An Ok result answers IDOK only for the OK and OK/Cancel sets; any other set answers
            // IDCANCEL.
            return buttons == MB_OK || buttons == MB_OKCANCEL ? IDOK : IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            // Escape and the close box land here with the escape button set above: IDNO for
            // Yes/No, IDCANCEL otherwise.
            return buttons == MB_YESNO ? IDNO : IDCANCEL;
    }
}

}  // namespace

int MessageBox(QWidget* owner, const QString& text, unsigned type) { return MessageBoxWithAction(owner, text, type, {}); }

int MessageBoxWithAction(QWidget* owner, const QString& text, unsigned type, const QString& action) {
    const MessageBoxRequest request{owner, ApplicationTitle(), text, type, action};
    // Overwritten by the call before it is returned.
    int answer = IDCANCEL;
    CallOnUiThread([&] { answer = handler() ? handler()(request) : show_message_box(request); });
    return answer;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler replacement) {
    return std::exchange(handler(), std::move(replacement));
}

}  // namespace platform

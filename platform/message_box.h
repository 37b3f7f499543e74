// Message boxes captioned with the program's title; replaceable so that tests can answer them.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "dialog.h"

namespace platform {

// Buttons (low bits) and icon (next bits) of a message box, combined with "|".
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

// The answer of a box's action button (see MessageBoxWithAction).
inline constexpr int IDACTION = 100;

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString caption;  // the program's title
    QString text;
    unsigned type = MB_OK;  // buttons and icon; with no icon named, OK-style boxes get
                            // the exclamation icon
    QString action;         // text of a button before the others, if any
};

// Shows a modal message box and answers the button chosen: IDOK, IDCANCEL, IDYES or IDNO.
// Escape or the close box answer IDCANCEL, or IDNO when the box has no Cancel button.
int MessageBox(QWidget* owner, const QString& text, unsigned type = MB_OK);
// MessageBox with one more button, labelled `action`, placed before the others; choosing it
// answers IDACTION.
int MessageBoxWithAction(QWidget* owner, const QString& text, unsigned type, const QString& action);

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
// Puts handler in place of the real message box (an empty handler restores it); answers the
// handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform

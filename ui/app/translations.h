// The wizard in the desktop's language: the translations built into the program, chosen by
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG as the desktop sets them.
#pragma once

// Installs the English plural forms (the source texts count with "%n"), then, on top of them, the
// translation of the desktop's language and Qt's own (the standard buttons), where there is one.
// Needs a QCoreApplication; call once, before the first window is built.
void InstallTranslations();

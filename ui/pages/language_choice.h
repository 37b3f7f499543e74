// The "Preferred language" box of the settings page: a typed or picked ISO 639 code.
#pragma once

#include <string>

class QComboBox;

// Fills the box with the file's own choice first, then common languages as "code (Name)".
void fill_languages(QComboBox* combo);

// The language code the box shows: its first word when that is a known code, else "" (each file
// plays its default track).
std::string shown_language(const QComboBox* combo);

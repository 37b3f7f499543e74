// The "Preferred language" and "Preferred subtitle language" boxes of the settings page: a typed
// or picked ISO 639 code.
#pragma once

#include <string>

class QComboBox;

// Fills the box with the file's own choice first, then common languages as "code (Name)".
void fill_languages(QComboBox* combo);

// Fills the box with "None" first (no subtitles), then the same common languages.
void fill_subtitle_languages(QComboBox* combo);

// Shows `code`: the box's first entry when it is empty, else the listed language it starts, else
// the code as typed.
void show_language(QComboBox* combo, const std::string& code);

// The language code the box shows: its first word when that is a known code, else "" (each file
// plays its default track).
std::string shown_language(const QComboBox* combo);

// The program's dialog templates (wizard 131, pages 136 to 138, About 140) and its bitmaps.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "dialog_template.h"

// The template with this number; throws std::out_of_range for an unknown number.
const platform::DialogTemplate& dialog_template(int id);

// Bitmap 136, the banner of every page: 500 x 100 pixels, drawn with device_pixel_ratio device
// pixels to the pixel so that it stays sharp on scaled screens. A null pixmap for other numbers.
QPixmap load_bitmap(int id, double device_pixel_ratio = 1.0);

// The windows' icon: the banner's film and phone on a rounded tile. Needs a QGuiApplication.
QIcon application_icon();
// The program's icon at size x size pixels, drawn from the banner's artwork (transparent corners);
// also what the installed hicolor icons are made from.
QPixmap application_icon_tile(int size);

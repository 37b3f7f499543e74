// Dialog templates as data: the window and its controls, geometry in dialog units.
#pragma once

#include <QPixmap>
#include <QString>

#include <vector>

namespace platform {

enum class ControlKind {
    PushButton,     // text is the label; a mnemonic "&" works as in a menu
    DefPushButton,  // the dialog's default button
    Text,           // static text, left aligned; labels the next control in the list
    Bitmap,         // picture: bitmap `bitmap_id` at its own size, scaled down to fit its box
    GroupBox,
    WhiteFrame,     // an empty frame that marks an area
    EtchedLine,     // etched horizontal line
    ComboBox,       // drop-down list the user cannot type into
    EditCombo,      // drop-down with an editable text
    ListView,       // report-style list
    Slider,         // horizontal track bar without tick marks
};

struct ControlTemplate {
    int id = 0;  // control number; 0 or -1 for controls nobody addresses
    ControlKind kind = ControlKind::Text;
    QString text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    int bitmap_id = 0;                        // ControlKind::Bitmap only
};

struct DialogTemplate {
    int id = 0;
    QString caption;          // empty for child pages
    int width = 0, height = 0;  // dialog units
    int font_point_size = 8;
    bool child = false;       // a page inside another dialog rather than a window of its own
    std::vector<ControlTemplate> controls;  // in tab order
    // Source of the bitmaps that Bitmap controls name; may be null when there are none.
    QPixmap (*load_bitmap)(int bitmap_id) = nullptr;
};

}  // namespace platform

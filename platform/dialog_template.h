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
    Heading,        // a page's title, in the desktop's heading style
    Bitmap,         // picture: bitmap `bitmap_id` at its own size, scaled down to fit its box
    GroupBox,
    WhiteFrame,     // an empty frame that marks an area
    EtchedLine,     // etched horizontal line
    ComboBox,       // drop-down list the user cannot type into
    EditCombo,      // drop-down with an editable text
    ListView,       // report-style list
    Slider,         // horizontal track bar without tick marks
    Custom,         // an area the dialog fills with a control of its own (Dialog::CreateControl)
    SpinBox,        // a whole number with up and down arrows
    CheckBox,       // text is the label; a mnemonic "&" works as in a menu
};

// How a control follows a window that is larger than its template: each edge moves by its
// fraction of the extra width (left, right) or height (top, bottom). {0, 0, 0, 0} keeps the
// control at the top left; {0, 0, 1, 1} grows it with the window; {1, 1, 1, 1} keeps it at the
// bottom right corner; {0.5, 0, 0.5, 0} keeps it centred across.
struct Anchor {
    double left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr Anchor kStayTopLeft{0, 0, 0, 0};
inline constexpr Anchor kGrowBoth{0, 0, 1, 1};
inline constexpr Anchor kGrowAcross{0, 0, 1, 0};
inline constexpr Anchor kStayTopRight{1, 0, 1, 0};
inline constexpr Anchor kStayBottomLeft{0, 1, 0, 1};
inline constexpr Anchor kStayBottomRight{1, 1, 1, 1};
inline constexpr Anchor kGrowAcrossAtBottom{0, 1, 1, 1};
inline constexpr Anchor kCentredAcross{0.5, 0, 0.5, 0};

struct ControlTemplate {
    int id = 0;  // control number; 0 or -1 for controls nobody addresses
    ControlKind kind = ControlKind::Text;
    QString text;  // in English; shown translated (DialogTemplate::text_context)
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    int bitmap_id = 0;                        // ControlKind::Bitmap only
    Anchor anchor = kStayTopLeft;
};

// A row of side-by-side parts (groups, or a label with its field) that stand one below the other
// in a window too narrow for them: a part that no longer fits beside the one before it starts a
// new line at the row's left edge (indented), and what lies below the row moves down by the lines added.
// The controls whose top lies in [top, top + height) make up the row; each part runs from its
// left edge to the next part's.
struct WrappingRow {
    int top = 0, height = 0;      // dialog units
    int spacing = 0;              // between one line and the next, in dialog units
    int indent = 0;               // of the lines after the first, in dialog units
    std::vector<int> part_lefts{};  // the left edges of the parts after the first, in dialog units
};

struct DialogTemplate {
    int id = 0;
    QString caption;          // empty for child pages
    int width = 0, height = 0;  // dialog units of the desktop's font, whatever its size
    bool child = false;       // a page inside another dialog rather than a window of its own
    std::vector<ControlTemplate> controls;  // in tab order
    // Source of the bitmaps that Bitmap controls name; may be null when there are none.
    // Drawn for a screen of this many device pixels per pixel, so that it stays sharp there.
    QPixmap (*load_bitmap)(int bitmap_id, double device_pixel_ratio) = nullptr;
    // A top-level window the user may resize and maximise; its template size is its smallest.
    bool resizable = false;
    // The translation context of the caption and the controls' texts, which the dialog shows in
    // the desktop's language (QCoreApplication::translate); null shows them as they are. Texts
    // marked with QT_TRANSLATE_NOOP under this context are found by lupdate.
    const char* text_context = nullptr;
    // A child page may be made narrower than its template, down to this width (dialog units; 0
    // keeps the template's width as the smallest): controls follow their anchors as they do in
    // a larger window, and the wrapping rows wrap.
    int narrowest_width = 0;
    std::vector<WrappingRow> wrapping_rows{};  // from top to bottom
};

}  // namespace platform

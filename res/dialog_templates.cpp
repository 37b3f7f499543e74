/*
 * Builds the program's dialog templates, in dialog units, from which the platform layer makes its
 * windows: the wizard frame with its buttons, its three pages and the About box. page() gives each
 * page the same size, the banner and a heading. Controls carry anchors that say how they follow a
 * page that grows or shrinks. Texts are kept in English, marked with QT_TRANSLATE_NOOP for lupdate
 * and translated under kTextContext. all_templates builds the five templates once into a map keyed
 * by template number, which dialog_template looks up.
 */
#include "dialog_templates.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "profile.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

// Controls that the code never addresses get -1 instead of a number of their own.
constexpr int kNoId = -1;

// The context under which lupdate finds the texts below (QT_TRANSLATE_NOOP) and the dialogs
// translate them.
constexpr char kTextContext[] = "DialogTemplate";

// A template text, kept in English: the dialog shows it translated.
QString tr_text(const char* text) { return QString::fromUtf8(text); }
// The same number load_bitmap paints the banner for; the templates pass load_bitmap as their
// bitmap loader.
constexpr int kBannerBitmap = 136;
// Shared by the heading of every page.
constexpr int kHeadingId = 1049;
constexpr int kPreviewId = 1050;
constexpr int kPreviewCaptionId = 1051;

// Page and wizard sizes, in dialog units.
constexpr int kPageWidth = 460;
// The settings page's rows start below its preset row, which the other pages give to their lists.
constexpr int kPresetRow = 18;
// 268 + 18 = 286 units: every page is this tall, and the wizard adds 32 below it for its button
// row.
constexpr int kPageHeight = 268 + kPresetRow;
// A narrow screen (a large scale on a laptop) gets pages this narrow before they scroll across:
// the settings page's preset row still holds its buttons and a usable list.
constexpr int kNarrowestPage = 320;

// How the extra width of a larger settings page is shared: the audio group takes the first fifth,
// the video group the second, the preview the rest.
constexpr double kAudioShare = 0.2;
// With 100 units of extra width, the audio group gets 20, the video group 20 and the preview the
// 60 left from 0.4 to 1.
constexpr double kVideoShare = 0.4;

using platform::Anchor;
using platform::kCentredAcross;
using platform::kGrowAcross;
using platform::kGrowBoth;
using platform::kStayBottomLeft;
using platform::kStayBottomRight;
using platform::kStayTopLeft;
using platform::kStayTopRight;

// The banner at its own size, centred across the page however wide it is.
ControlTemplate banner() { return {kNoId, ControlKind::Bitmap, {}, 80, 4, 300, 62, kBannerBitmap, kCentredAcross}; }

// Every heading sits at (12, 68), just under the banner which ends at 66, and stretches with the
// page's width.
ControlTemplate heading(const char* text) {
    return {kHeadingId, ControlKind::Heading, tr_text(text), 12, 68, 436, 12, 0, kGrowAcross};
}

// Each page takes the common page size, the given controls and load_bitmap for its bitmaps;
// kNarrowestPage lets it shrink to 320 units before it scrolls across.
DialogTemplate page(int id, std::vector<ControlTemplate> controls) {
    DialogTemplate page{id, {}, kPageWidth, kPageHeight, true, std::move(controls), load_bitmap};
    page.text_context = kTextContext;
    page.narrowest_width = kNarrowestPage;
    return page;
}

// The wizard is the page area plus a 32-unit button row. The white frame fills the page area, an
// etched line lies on its lower edge, and the buttons sit 10 below it. Back ends at 280 where Next
// begins, so the two touch; About alone keeps to the left as the wizard widens.
DialogTemplate wizard_template() {
    DialogTemplate wizard{131,
                          platform::ApplicationTitle(),
                          kPageWidth,
                          kPageHeight + 32,
                          false,
                          {
                              {1010, ControlKind::WhiteFrame, {}, 0, 0, kPageWidth, kPageHeight, 0, kGrowBoth},
                              {1021, ControlKind::EtchedLine, {}, 1, kPageHeight, kPageWidth, 2, 0, platform::kGrowAcrossAtBottom},
                              {12326, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "About")), 11, kPageHeight + 10, 50, 14, 0, kStayBottomLeft},
                              {12323, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "< &Back")), 230, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {12324, ControlKind::DefPushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Next >")), 280, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {2, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Cancel")), 336, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {12325, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Finish")), 400, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                          },
                          load_bitmap};
    // The wizard is the one template set resizable here; its frame and line grow with it through
    // their anchors.
    wizard.resizable = true;
    wizard.text_context = kTextContext;
    return wizard;
}

// The sources page: a list that grows both ways, Add and Remove to its right keeping to the top
// right, and a status line under the list that keeps to the bottom.
DialogTemplate source_files_template() {
    return page(136, {
                         banner(),
                         heading(QT_TRANSLATE_NOOP("DialogTemplate", "Step 1 of 3: Choose the videos to convert")),
                         {1022, ControlKind::ListView, {}, 12, 84, 376, 148, 0, kGrowBoth},
                         {1023, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Add")), 394, 84, 54, 14, 0, kStayTopRight},
                         {1024, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Remove")), 394, 102, 54, 14, 0, kStayTopRight},
                         {1048, ControlKind::Text, {}, 12, 236, 376, 8, 0, platform::kGrowAcrossAtBottom},
                     });
}

// The settings page: a preset row, an output folder row and a row of three file choices, then the
// audio group, video group and preview side by side from y 139 to 283, 3 units above the page's
// bottom at 286.
DialogTemplate settings_template() {
    // Both groups: labels 50 units wide, boxes 74, units right of their box; rows 18 apart, in the
    // audio group below its bit rate 16, since it holds two rows more.
    constexpr Anchor audio_box{0, 0, kAudioShare, 0};
    // Units shift by the audio share at both edges while their boxes stretch to it, so each unit
    // keeps its place right of its box; the video anchors do the same between the two shares.
    constexpr Anchor audio_unit{kAudioShare, 0, kAudioShare, 0};
    constexpr Anchor audio_group{0, 0, kAudioShare, 1};
    constexpr Anchor video_label{kAudioShare, 0, kAudioShare, 0};
    constexpr Anchor video_box{kAudioShare, 0, kVideoShare, 0};
    constexpr Anchor video_unit{kVideoShare, 0, kVideoShare, 0};
    constexpr Anchor video_group{kAudioShare, 0, kVideoShare, 1};
    // The preview takes the rest of the width and all the extra height; its caption and the crop
    // choice under it move down with the bottom.
    constexpr Anchor preview{kVideoShare, 0, 1, 1};
    constexpr Anchor preview_caption{kVideoShare, 1, 1, 1};
    // Across the page, the audio group spans 12 to 174 and the video group 180 to 342, each 162
    // wide, and the preview 348 to 448, leaving 12 at each side of the 460 units. In
    // wrapping_rows, each entry starts with a row's top and height (84 and 14 for the preset row,
    // 139 and 144 for the groups), and its list holds the left edges where that row breaks: 286 is
    // Save as preset, 212 and 348 the second and third file choices, 180 and 348 the video group
    // and the preview.
    DialogTemplate settings = page(137, {
        banner(),
        heading(QT_TRANSLATE_NOOP("DialogTemplate", "Step 2 of 3: Choose how the phone files are made")),
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Preset:")), 12, 86, 58, 8},
        {1052, ControlKind::ComboBox, {}, 74, 84, 208, 30, 0, kGrowAcross},
        {1053, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Save as preset…")), 286, 84, 70, 14, 0, kStayTopRight},
        {1054, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Rename…")), 360, 84, 54, 14, 0, kStayTopRight},
        {1055, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Delete")), 418, 84, 30, 14, 0, kStayTopRight},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Output folder:")), 12, 104, 58, 8},
        {1027, ControlKind::EditCombo, {}, 74, 102, 304, 30, 0, kGrowAcross},
        {1029, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Sele&ct ...")), 384, 102, 64, 14, 0, kStayTopRight},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "File for&mat:")), 12, 122, 58, 8},
        {1028, ControlKind::ComboBox, {}, 74, 120, 130, 30},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "If a file e&xists:")), 212, 122, 56, 8},
        {1042, ControlKind::ComboBox, {}, 270, 120, 70, 30},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Fi&les at once:")), 348, 122, 52, 8},
        {1043, ControlKind::SpinBox, {}, 402, 120, 46, 12},
        {kNoId, ControlKind::GroupBox, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Audio settings")), 12, 139, 162, 144, 0, audio_group},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "A&udio format:")), 20, 156, 50, 8},
        {1032, ControlKind::ComboBox, {}, 72, 154, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Sample &rate:")), 20, 174, 50, 8},
        {1033, ControlKind::ComboBox, {}, 72, 172, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Hz")), 150, 174, 18, 8, 0, audio_unit},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Bi&t rate:")), 20, 192, 50, 8},
        {1034, ControlKind::ComboBox, {}, 72, 190, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Kbps")), 150, 192, 18, 8, 0, audio_unit},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "C&hannel:")), 20, 208, 50, 8},
        {1035, ControlKind::ComboBox, {}, 72, 206, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Vol:")), 20, 224, 20, 8},
        {1040, ControlKind::Text, QStringLiteral("0.0db"), 44, 224, 24, 8},
        {1031, ControlKind::Slider, {}, 72, 222, 96, 12, 0, audio_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Preferred lan&guage:")), 20, 240, 76, 8},
        {1056, ControlKind::ComboBox, {}, 98, 238, 70, 30, 0, audio_box},
        // Every letter of the words is another control's key already: the key follows them.
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Preferred subtitle language (&J):")), 20, 253, 76, 17},
        {1070, ControlKind::ComboBox, {}, 98, 254, 70, 30, 0, audio_box},
        // Its letter is free because "Select" and "Channel" give theirs to it.
        {1065, ControlKind::CheckBox, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Even out loudne&ss")), 20, 271, 148, 10, 0, audio_box},
        {kNoId, ControlKind::GroupBox, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Video settings")), 180, 139, 162, 144, 0, video_group},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Dimension:")), 188, 156, 50, 8, 0, video_label},
        {1036, ControlKind::ComboBox, {}, 240, 154, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Fram&e rate:")), 188, 174, 50, 8, 0, video_label},
        {1037, ControlKind::ComboBox, {}, 240, 172, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "B&it rate:")), 188, 192, 50, 8, 0, video_label},
        {1038, ControlKind::ComboBox, {}, 240, 190, 74, 30, 0, video_box},
        {1063, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Kbps")), 318, 192, 18, 8, 0, video_unit},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Zoom mode:")), 188, 210, 50, 8, 0, video_label},
        {1039, ControlKind::ComboBox, {}, 240, 208, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Orient&ation:")), 188, 228, 50, 8, 0, video_label},
        {1046, ControlKind::ComboBox, {}, 240, 226, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Keep under:")), 188, 246, 50, 8, 0, video_label},
        {1044, ControlKind::EditCombo, {}, 240, 244, 74, 30, 0, video_box},
        {1045, ControlKind::Text, {}, 188, 261, 150, 17, 0, video_box},
        {kNoId, ControlKind::GroupBox, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Preview")), 348, 139, 100, 144, 0, preview},
        {kPreviewId, ControlKind::Custom, {}, 355, 151, 86, 74, 0, preview},
        {kPreviewCaptionId, ControlKind::Text, {}, 355, 228, 86, 20, 0, preview_caption},
        // Every letter of its label is another control's key already.
        {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Crop black bars:")), 355, 250, 86, 8, 0, preview_caption},
        {1057, ControlKind::ComboBox, {}, 355, 260, 86, 30, 0, preview_caption},
    });
    // On a narrow page the rows wrap: the preset buttons go below the preset list, the choices of
    // the file row one below the other, the preview below the two groups first, then the video
    // group below the audio group.
    settings.wrapping_rows = {{84, 14, 4, 62, {286}}, {120, 14, 4, 0, {212, 348}}, {139, 144, 6, 0, {180, 348}}};
    return settings;
}

// The conversion page: a caption, a list that grows both ways, and along the bottom the status
// line with the same number 1048 as on the sources page, and Stop at 394 to 448.
DialogTemplate conversion_template() {
    return page(138, {
                         banner(),
                         heading(QT_TRANSLATE_NOOP("DialogTemplate", "Step 3 of 3: Convert")),
                         {1047, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Conversion list:")), 12, 84, 436, 8, 0, kGrowAcross},
                         {1041, ControlKind::ListView, {}, 12, 96, 436, 134, 0, kGrowBoth},
                         {1048, ControlKind::Text, {}, 12, 236, 376, 8, 0, platform::kGrowAcrossAtBottom},
                         {1060, ControlKind::PushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Stop")), 394, 233, 54, 14, 0, kStayBottomRight},
                     });
}

// A fixed 225 x 97 box with Close at the top right; it passes no bitmap loader because it shows no
// bitmap. The line with the name and version is a literal, not marked with QT_TRANSLATE_NOOP, so
// lupdate does not list it.
DialogTemplate about_template() {
    return {140,
            tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "About")),
            225,
            97,
            false,
            {
                {1, ControlKind::DefPushButton, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "&Close")), 168, 7, 50, 14},
                {kNoId, ControlKind::Text, QStringLiteral("Quillmere 3GP Video Converter 2.19"), 8, 7, 120, 8},
                {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "(C) 2026 The Quillmere developers")), 7, 21, 143, 8},
                {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "Phone videos as 3GP (MPEG-4)")), 7, 35, 143, 8},
                {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "and MP4 (H.264)")), 7, 49, 143, 8},
                {kNoId, ControlKind::Text, tr_text(QT_TRANSLATE_NOOP("DialogTemplate", "License: GNU GPL, version 3 or later")), 7, 63, 143, 8},
            },
            nullptr,
            false,
            kTextContext};
}

// The function-local static builds the five templates on the first call and keeps them for the
// program's life, so the references that dialog_template hands out stay valid; each key matches
// its template's own number.
const std::map<int, DialogTemplate>& all_templates() {
    static const std::map<int, DialogTemplate> templates{
        {131, wizard_template()},     {136, source_files_template()}, {137, settings_template()},
        {138, conversion_template()}, {140, about_template()},
    };
    return templates;
}

}  // namespace

// at() rather than [], so an unknown number throws instead of adding an empty template to the map.
const DialogTemplate& dialog_template(int id) { return all_templates().at(id); }

#include "dialog_templates.h"

#include <map>
#include <stdexcept>

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

constexpr int kNoId = -1;
constexpr int kBannerBitmap = 136;

ControlTemplate banner() { return {kNoId, ControlKind::Bitmap, {}, 27, 5, 333, 73, kBannerBitmap}; }

DialogTemplate wizard_template() {
    return {131,
            QStringLiteral("Quillmere 3GP Video Converter"),
            400,
            296,
            8,
            false,
            {
                {1010, ControlKind::WhiteFrame, {}, 0, 0, 400, 264},
                {1021, ControlKind::EtchedLine, {}, 1, 264, 400, 2},
                {12326, ControlKind::PushButton, QStringLiteral("About"), 11, 274, 50, 14},
                {12323, ControlKind::PushButton, QStringLiteral("< Back"), 170, 274, 50, 14},
                {12324, ControlKind::PushButton, QStringLiteral("Next >"), 220, 274, 50, 14},
                {2, ControlKind::PushButton, QStringLiteral("Cancel"), 276, 274, 50, 14},
                {12325, ControlKind::PushButton, QStringLiteral("Finish"), 340, 274, 50, 14},
            },
            load_bitmap};
}

DialogTemplate source_files_template() {
    return {136,
            {},
            400,
            264,
            8,
            true,
            {
                banner(),
                {1022, ControlKind::ListView, {}, 15, 84, 321, 175},
                {1023, ControlKind::PushButton, QStringLiteral("&Add"), 343, 84, 50, 14},
                {1024, ControlKind::PushButton, QStringLiteral("&Remove"), 343, 103, 50, 14},
            },
            load_bitmap};
}

DialogTemplate settings_template() {
    return {137,
            {},
            400,
            264,
            8,
            true,
            {
                banner(),
                {kNoId, ControlKind::Text, QStringLiteral("&Output folder:"), 27, 84, 57, 8},
                {1027, ControlKind::EditCombo, {}, 87, 81, 213, 30},
                {1029, ControlKind::PushButton, QStringLiteral("&Select ..."), 309, 81, 59, 14},
                {kNoId, ControlKind::Text, QStringLiteral("&File format:"), 27, 102, 49, 8},
                {1028, ControlKind::ComboBox, {}, 87, 99, 213, 30},
                {kNoId, ControlKind::GroupBox, QStringLiteral("Audio settings"), 27, 123, 154, 131},
                {kNoId, ControlKind::Text, QStringLiteral("&Audio format:"), 39, 150, 53, 8},
                {1032, ControlKind::ComboBox, {}, 103, 148, 48, 30},
                {kNoId, ControlKind::Text, QStringLiteral("Sample &rate:"), 39, 169, 49, 8},
                {1033, ControlKind::ComboBox, {}, 103, 167, 48, 30},
                {kNoId, ControlKind::Text, QStringLiteral("Hz"), 157, 171, 9, 8},
                {kNoId, ControlKind::Text, QStringLiteral("&Bit rate:"), 39, 188, 37, 8},
                {1034, ControlKind::ComboBox, {}, 103, 186, 48, 30},
                {kNoId, ControlKind::Text, QStringLiteral("Kbps"), 157, 190, 17, 8},
                {kNoId, ControlKind::Text, QStringLiteral("&Channel:"), 39, 207, 33, 8},
                {1035, ControlKind::ComboBox, {}, 103, 205, 48, 30},
                {kNoId, ControlKind::Text, QStringLiteral("&Vol:"), 39, 227, 17, 8},
                {1040, ControlKind::Text, QStringLiteral("0.0db"), 67, 227, 27, 8},
                {1031, ControlKind::Slider, {}, 99, 227, 71, 10},
                {kNoId, ControlKind::GroupBox, QStringLiteral("Video settings"), 187, 123, 183, 131},
                {kNoId, ControlKind::Text, QStringLiteral("&Dimension:"), 203, 150, 44, 8},
                {1036, ControlKind::ComboBox, {}, 251, 148, 88, 30},
                {kNoId, ControlKind::Text, QStringLiteral("&Frame rate:"), 203, 169, 45, 8},
                {1037, ControlKind::ComboBox, {}, 251, 167, 88, 30},
                {kNoId, ControlKind::Text, QStringLiteral("B&it rate:"), 203, 188, 37, 8},
                {1038, ControlKind::ComboBox, {}, 251, 186, 88, 30},
                {kNoId, ControlKind::Text, QStringLiteral("Kbps"), 345, 190, 17, 8},
                {kNoId, ControlKind::Text, QStringLiteral("&Zoom mode:"), 203, 207, 41, 8},
                {1039, ControlKind::ComboBox, {}, 251, 206, 88, 30},
            },
            load_bitmap};
}

DialogTemplate conversion_template() {
    return {138,
            {},
            400,
            264,
            8,
            true,
            {
                banner(),
                {1047, ControlKind::Text, QStringLiteral("Conversion list:"), 27, 83, 333, 8},
                {1041, ControlKind::ListView, {}, 17, 97, 363, 150},
                {1048, ControlKind::Text, {}, 17, 251, 363, 8},
            },
            load_bitmap};
}

DialogTemplate about_template() {
    return {140,
            QStringLiteral("About"),
            225,
            97,
            8,
            false,
            {
                {1, ControlKind::DefPushButton, QStringLiteral("&OK"), 168, 7, 50, 14},
                {2, ControlKind::PushButton, QStringLiteral("&Cancel"), 168, 24, 50, 14},
                {kNoId, ControlKind::Text, QStringLiteral("Quillmere 3GP Video Converter 2.19"), 8, 7, 120, 8},
                {kNoId, ControlKind::Text, QStringLiteral("(C) 2026 The Quillmere developers"), 7, 21, 143, 8},
                {kNoId, ControlKind::Text, QStringLiteral("quillmere.example.org"), 7, 35, 90, 8},
                {kNoId, ControlKind::Text, QStringLiteral("quillmere.example.org/support"), 7, 49, 117, 8},
            },
            nullptr};
}

const std::map<int, DialogTemplate>& all_templates() {
    static const std::map<int, DialogTemplate> templates{
        {131, wizard_template()},     {136, source_files_template()}, {137, settings_template()},
        {138, conversion_template()}, {140, about_template()},
    };
    return templates;
}

}  // namespace

const DialogTemplate& dialog_template(int id) { return all_templates().at(id); }

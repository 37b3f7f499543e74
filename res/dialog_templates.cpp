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

constexpr int kNoId = -1;
constexpr int kBannerBitmap = 136;
constexpr int kHeadingId = 1049;
constexpr int kPreviewId = 1050;
constexpr int kPreviewCaptionId = 1051;

// Page and wizard sizes, in dialog units.
constexpr int kPageWidth = 460;
constexpr int kPageHeight = 268;

// How the extra width of a larger settings page is shared: the audio group takes the first fifth,
// the video group the second, the preview the rest.
constexpr double kAudioShare = 0.2;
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

ControlTemplate heading(const char* text) {
    return {kHeadingId, ControlKind::Heading, QString::fromUtf8(text), 12, 68, 436, 12, 0, kGrowAcross};
}

DialogTemplate page(int id, std::vector<ControlTemplate> controls) {
    return {id, {}, kPageWidth, kPageHeight, true, std::move(controls), load_bitmap};
}

DialogTemplate wizard_template() {
    DialogTemplate wizard{131,
                          platform::ApplicationTitle(),
                          kPageWidth,
                          kPageHeight + 32,
                          false,
                          {
                              {1010, ControlKind::WhiteFrame, {}, 0, 0, kPageWidth, kPageHeight, 0, kGrowBoth},
                              {1021, ControlKind::EtchedLine, {}, 1, kPageHeight, kPageWidth, 2, 0, platform::kGrowAcrossAtBottom},
                              {12326, ControlKind::PushButton, QStringLiteral("About"), 11, kPageHeight + 10, 50, 14, 0, kStayBottomLeft},
                              {12323, ControlKind::PushButton, QStringLiteral("< &Back"), 230, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {12324, ControlKind::DefPushButton, QStringLiteral("&Next >"), 280, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {2, ControlKind::PushButton, QStringLiteral("Cancel"), 336, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                              {12325, ControlKind::PushButton, QStringLiteral("&Finish"), 400, kPageHeight + 10, 50, 14, 0, kStayBottomRight},
                          },
                          load_bitmap};
    wizard.resizable = true;
    return wizard;
}

DialogTemplate source_files_template() {
    return page(136, {
                         banner(),
                         heading("Step 1 of 3: Choose the videos to convert"),
                         {1022, ControlKind::ListView, {}, 12, 84, 376, 148, 0, kGrowBoth},
                         {1023, ControlKind::PushButton, QStringLiteral("&Add"), 394, 84, 54, 14, 0, kStayTopRight},
                         {1024, ControlKind::PushButton, QStringLiteral("&Remove"), 394, 102, 54, 14, 0, kStayTopRight},
                         {1048, ControlKind::Text, {}, 12, 236, 376, 8, 0, platform::kGrowAcrossAtBottom},
                     });
}

DialogTemplate settings_template() {
    // Both groups: labels 50 units wide, boxes 74, units right of their box; rows 18 apart.
    constexpr Anchor audio_box{0, 0, kAudioShare, 0};
    constexpr Anchor audio_unit{kAudioShare, 0, kAudioShare, 0};
    constexpr Anchor audio_group{0, 0, kAudioShare, 1};
    constexpr Anchor video_label{kAudioShare, 0, kAudioShare, 0};
    constexpr Anchor video_box{kAudioShare, 0, kVideoShare, 0};
    constexpr Anchor video_unit{kVideoShare, 0, kVideoShare, 0};
    constexpr Anchor video_group{kAudioShare, 0, kVideoShare, 1};
    constexpr Anchor preview{kVideoShare, 0, 1, 1};
    constexpr Anchor preview_caption{kVideoShare, 1, 1, 1};
    return page(137, {
        banner(),
        heading("Step 2 of 3: Choose how the phone files are made"),
        {kNoId, ControlKind::Text, QStringLiteral("&Output folder:"), 12, 86, 58, 8},
        {1027, ControlKind::EditCombo, {}, 74, 84, 304, 30, 0, kGrowAcross},
        {1029, ControlKind::PushButton, QStringLiteral("&Select ..."), 384, 84, 64, 14, 0, kStayTopRight},
        {kNoId, ControlKind::Text, QStringLiteral("File for&mat:"), 12, 104, 58, 8},
        {1028, ControlKind::ComboBox, {}, 74, 102, 130, 30},
        {kNoId, ControlKind::Text, QStringLiteral("If a file e&xists:"), 212, 104, 56, 8},
        {1042, ControlKind::ComboBox, {}, 270, 102, 70, 30},
        {kNoId, ControlKind::Text, QStringLiteral("Fi&les at once:"), 348, 104, 52, 8},
        {1043, ControlKind::SpinBox, {}, 402, 102, 46, 12},
        {kNoId, ControlKind::GroupBox, QStringLiteral("Audio settings"), 12, 121, 162, 141, 0, audio_group},
        {kNoId, ControlKind::Text, QStringLiteral("&Audio format:"), 20, 138, 50, 8},
        {1032, ControlKind::ComboBox, {}, 72, 136, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, QStringLiteral("Sample &rate:"), 20, 156, 50, 8},
        {1033, ControlKind::ComboBox, {}, 72, 154, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, QStringLiteral("Hz"), 150, 156, 18, 8, 0, audio_unit},
        {kNoId, ControlKind::Text, QStringLiteral("Bi&t rate:"), 20, 174, 50, 8},
        {1034, ControlKind::ComboBox, {}, 72, 172, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, QStringLiteral("Kbps"), 150, 174, 18, 8, 0, audio_unit},
        {kNoId, ControlKind::Text, QStringLiteral("&Channel:"), 20, 192, 50, 8},
        {1035, ControlKind::ComboBox, {}, 72, 190, 74, 30, 0, audio_box},
        {kNoId, ControlKind::Text, QStringLiteral("&Vol:"), 20, 210, 20, 8},
        {1040, ControlKind::Text, QStringLiteral("0.0db"), 44, 210, 24, 8},
        {1031, ControlKind::Slider, {}, 72, 208, 96, 12, 0, audio_box},
        {kNoId, ControlKind::GroupBox, QStringLiteral("Video settings"), 180, 121, 162, 141, 0, video_group},
        {kNoId, ControlKind::Text, QStringLiteral("&Dimension:"), 188, 138, 50, 8, 0, video_label},
        {1036, ControlKind::ComboBox, {}, 240, 136, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, QStringLiteral("Fram&e rate:"), 188, 156, 50, 8, 0, video_label},
        {1037, ControlKind::ComboBox, {}, 240, 154, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, QStringLiteral("B&it rate:"), 188, 174, 50, 8, 0, video_label},
        {1038, ControlKind::ComboBox, {}, 240, 172, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, QStringLiteral("Kbps"), 318, 174, 18, 8, 0, video_unit},
        {kNoId, ControlKind::Text, QStringLiteral("&Zoom mode:"), 188, 192, 50, 8, 0, video_label},
        {1039, ControlKind::ComboBox, {}, 240, 190, 74, 30, 0, video_box},
        // Every letter of its label is another control's key already.
        {kNoId, ControlKind::Text, QStringLiteral("Orientation:"), 188, 210, 50, 8, 0, video_label},
        {1046, ControlKind::ComboBox, {}, 240, 208, 74, 30, 0, video_box},
        {kNoId, ControlKind::Text, QStringLiteral("&Keep under:"), 188, 228, 50, 8, 0, video_label},
        {1044, ControlKind::EditCombo, {}, 240, 226, 74, 30, 0, video_box},
        {1045, ControlKind::Text, {}, 188, 243, 150, 17, 0, video_box},
        {kNoId, ControlKind::GroupBox, QStringLiteral("Preview"), 348, 121, 100, 141, 0, preview},
        {kPreviewId, ControlKind::Custom, {}, 355, 133, 86, 74, 0, preview},
        {kPreviewCaptionId, ControlKind::Text, {}, 355, 210, 86, 20, 0, preview_caption},
        {kNoId, ControlKind::Text, QStringLiteral("Cro&p black bars:"), 355, 232, 86, 8, 0, preview_caption},
        {1057, ControlKind::ComboBox, {}, 355, 242, 86, 30, 0, preview_caption},
    });
}

DialogTemplate conversion_template() {
    return page(138, {
                         banner(),
                         heading("Step 3 of 3: Convert"),
                         {1047, ControlKind::Text, QStringLiteral("Conversion list:"), 12, 84, 436, 8, 0, kGrowAcross},
                         {1041, ControlKind::ListView, {}, 12, 96, 436, 134, 0, kGrowBoth},
                         {1048, ControlKind::Text, {}, 12, 236, 376, 8, 0, platform::kGrowAcrossAtBottom},
                         {1060, ControlKind::PushButton, QStringLiteral("&Stop"), 394, 233, 54, 14, 0, kStayBottomRight},
                     });
}

DialogTemplate about_template() {
    return {140,
            QStringLiteral("About"),
            225,
            97,
            false,
            {
                {1, ControlKind::DefPushButton, QStringLiteral("&Close"), 168, 7, 50, 14},
                {kNoId, ControlKind::Text, QStringLiteral("Quillmere 3GP Video Converter 2.19"), 8, 7, 120, 8},
                {kNoId, ControlKind::Text, QStringLiteral("(C) 2026 The Quillmere developers"), 7, 21, 143, 8},
                {kNoId, ControlKind::Text, QStringLiteral("Phone videos as 3GP (MPEG-4)"), 7, 35, 143, 8},
                {kNoId, ControlKind::Text, QStringLiteral("and MP4 (H.264)"), 7, 49, 143, 8},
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

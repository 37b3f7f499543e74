// The settings page's preview: the first ticked file's picture, read without holding up the
// window, drawn as the chosen zoom mode, picture size and file format will write it.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

#include "cell_list_ctrl.h"
#include "planning/command_builder.h"
#include "fixtures.h"
#include "media_probe.h"
#include "picture_preview.h"
#include "wizard_fixture.h"

namespace {

// Only a hang reaches it.
constexpr int kPictureTimeLimitMs = 120000;

class Preview : public PagesWizard {
protected:
    QComboBox* Combo(int id) const { return settings.Control<QComboBox>(id); }
    QString Caption() const { return settings.GetDlgItemText(SettingsPage::kPreviewCaptionId); }
    // Shows the settings page with a 4:3 clip (unticked) above a 16:9 clip and waits for the
    // preview's picture.
    void ShowWidePicture() {
        ClipSpec wide;
        wide.container = "mov";
        wide.width = 320;
        wide.height = 180;
        wide.duration = 2.0;
        wide_path = fixture_clip("preview_wide.mov", wide);
        ClipSpec four_three;
        four_three.width = 160;
        four_three.height = 120;
        four_three_path = fixture_clip("preview_four_three.avi", four_three);
        Start();
        AddThroughDialog(Paths({four_three_path, wide_path}));
        source.FileList()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);
        wizard.Next();
        ASSERT_EQ(wizard.ActivePage(), &settings);
        preview = settings.Preview();
        ASSERT_NE(preview, nullptr);
        // The picture is read off the UI thread: it can only arrive through the event loop.
        EXPECT_FALSE(preview->HasPicture());
        EXPECT_EQ(settings.PreviewSource().toStdString(), wide_path);
        ASSERT_TRUE(QTest::qWaitFor([this] { return preview->HasPicture(); }, kPictureTimeLimitMs)) << preview->Message().toStdString();
    }

    std::string wide_path;
    std::string four_three_path;
    PicturePreview* preview = nullptr;
};

bool is_black(QRgb pixel) { return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16; }

TEST_F(Preview, WideSourceShowsBandsInLetterBoxAndFillsTheFrameInPanAndScan) {
    ShowWidePicture();
    EXPECT_EQ(preview->Geometry().source_kept, QRect(0, 0, 320, 180));
    ASSERT_EQ(Combo(SettingsPage::kZoomModeId)->currentText(), "LetterBox");
    ConversionSettings chosen;
    const FittedPicture boxed = fit_picture(chosen, 320, 180);
    ASSERT_GT(boxed.pad, 0);
    PreviewLayout layout = preview->Layout();
    const double row = layout.frame.height() / (boxed.height + 2 * boxed.pad);
    EXPECT_NEAR(layout.picture.top() - layout.frame.top(), boxed.pad * row, 1e-6);
    EXPECT_NEAR(layout.frame.bottom() - layout.picture.bottom(), boxed.pad * row, 1e-6);
    EXPECT_EQ(Caption(), "176 x 144: bands above and below");
    // What is drawn: black bands above and below the picture.
    QImage drawn = preview->grab().toImage();
    const int middle = static_cast<int>(layout.frame.center().x());
    const qreal ratio = drawn.devicePixelRatio();
    const auto pixel = [&](double x, double y) { return drawn.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)); };
    EXPECT_TRUE(is_black(pixel(middle, layout.frame.top() + boxed.pad * row / 2)));
    EXPECT_TRUE(is_black(pixel(middle, layout.frame.bottom() - boxed.pad * row / 2)));
    EXPECT_FALSE(is_black(pixel(middle, layout.frame.center().y())));

    // Pan & Scan, at once: the picture fills the frame, its sides cut as the job cuts them.
    Combo(SettingsPage::kZoomModeId)->setCurrentText("Pan & Scan");
    chosen.zoom_mode = ZoomMode::PanAndScan;
    const FittedPicture cut = fit_picture(chosen, 320, 180);
    layout = preview->Layout();
    EXPECT_EQ(layout.picture, layout.frame);
    EXPECT_EQ(preview->Geometry().source_kept, QRect(cut.crop, 0, 320 - 2 * cut.crop, 180));
    EXPECT_EQ(Caption().toStdString(), "176 x 144: sides cut off, shape changed to fit");

    Combo(SettingsPage::kZoomModeId)->setCurrentText("Stretch");
    layout = preview->Layout();
    EXPECT_EQ(layout.picture, layout.frame);
    EXPECT_EQ(preview->Geometry().source_kept, QRect(0, 0, 320, 180));
}

TEST_F(Preview, FollowsThePictureSizeAndTheFileFormatsOwnSizes) {
    ShowWidePicture();
    Combo(SettingsPage::kPictureSizeId)->setCurrentIndex(2);
    ConversionSettings chosen;
    chosen.picture_size = 2;
    const FittedPicture large = fit_picture(chosen, 320, 180);
    EXPECT_EQ(preview->Geometry().coded, QSize(large.width, large.height + 2 * large.pad));
    EXPECT_EQ(Caption(), QStringLiteral("%1 x %2: bands above and below").arg(large.width).arg(large.height + 2 * large.pad));

    // MP4 refills the sizes; a 16:9 source in a 16:9 target keeps its whole picture.
    Combo(SettingsPage::kFileFormatId)->setCurrentIndex(FILE_FORMAT_MP4);
    ConversionSettings mp4;
    apply_file_format(mp4, FILE_FORMAT_MP4);
    mp4.picture_size = Combo(SettingsPage::kPictureSizeId)->currentIndex();
    const PictureTarget target = picture_target(mp4.picture_size, FILE_FORMAT_MP4);
    const FittedPicture fitted = fit_picture(mp4, 320, 180);
    EXPECT_EQ(preview->Geometry().coded, QSize(fitted.width + 2 * fitted.pad_left_right, fitted.height + 2 * fitted.pad));
    EXPECT_EQ(preview->Geometry().coded, QSize(target.width, target.height));
    EXPECT_TRUE(Caption().startsWith(QStringLiteral("%1 x %2: ").arg(target.width).arg(target.height))) << Caption().toStdString();
}

// A phone clip turned a quarter round with pixels wider than tall: the preview reads the shape the
// job reads, and shows the numbers the job asks for.
TEST_F(Preview, ShowsTheSourceAtTheShapeTheJobReads) {
    const std::string phone = fixture_clip("preview_phone.mp4", disc_clip("mp4", 320, 180, {4, 3}, {0, 1}, 90));
    Start();
    AddThroughDialog(Paths({phone}));
    wizard.Next();
    preview = settings.Preview();
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->HasPicture(); }, kPictureTimeLimitMs)) << preview->Message().toStdString();
    PictureShape shape;
    ASSERT_TRUE(probe_picture_shape(phone, shape));
    for (const char* format : {"3GPP", "MP4 (H.264 + AAC)"}) {
        SCOPED_TRACE(format);
        Combo(SettingsPage::kFileFormatId)->setCurrentText(format);
        ConversionSettings chosen;
        apply_file_format(chosen, Combo(SettingsPage::kFileFormatId)->currentIndex());
        EXPECT_EQ(preview->Geometry().coded, preview_geometry(chosen, shape).coded);
        const std::vector<std::string> tokens = job_tokens(chosen, phone, fit_picture(chosen, shape), "/o");
        const PreviewGeometry geometry = preview->Geometry();
        const auto size = std::find(tokens.begin(), tokens.end(), "-s");
        ASSERT_NE(size, tokens.end());
        EXPECT_EQ(*(size + 1), std::to_string(geometry.picture.width()) + "x" + std::to_string(geometry.picture.height()));
    }
    // MP4 writes the picture itself, at the shape it shows.
    EXPECT_EQ(Caption(), "540 x 1280: whole picture");
    Combo(SettingsPage::kFileFormatId)->setCurrentText("3GPP");
    EXPECT_EQ(Caption(), "176 x 144: bands at the sides");
}

// The row the user selected on the first page, ticked or not, with the picture of its own source;
// the arrow keys move the selection and the preview with it.
TEST_F(Preview, FollowsTheSelectedRowTickedOrNot) {
    ShowWidePicture();
    wizard.Back();
    CellListCtrl* list = source.FileList();
    const QPoint first_name = list->visualRect(list->model()->index(0, SourceFilesPage::kNameColumn)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first_name);
    ASSERT_EQ(list->GetCellCheck(0, SourceFilesPage::kCheckColumn), 0) << "the click selects, it does not tick";
    wizard.Next();
    EXPECT_EQ(settings.PreviewSource().toStdString(), four_three_path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->HasPicture(); }, kPictureTimeLimitMs)) << preview->Message().toStdString();
    EXPECT_EQ(preview->Geometry().source_kept.size(), QSize(160, 120));

    wizard.Back();
    QTest::keyClick(list, Qt::Key_Down);
    wizard.Next();
    EXPECT_EQ(settings.PreviewSource().toStdString(), wide_path);
}

TEST_F(Preview, WithoutATickedFileSaysSo) {
    Start();
    AddThroughDialog(Paths({fixture_clip("preview_unticked.avi", ClipSpec{})}));
    source.FileList()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);
    // Next refuses to leave a list without a ticked file; the page can still come up without one
    // (back from a batch that converted every ticked file).
    ASSERT_TRUE(wizard.ActivatePage(settings));
    EXPECT_TRUE(settings.PreviewSource().isEmpty());
    EXPECT_FALSE(settings.Preview()->HasPicture());
    EXPECT_EQ(settings.Preview()->Message(), "Tick a file on the first page to see its picture here.");
    EXPECT_EQ(Caption(), "");
}

}  // namespace

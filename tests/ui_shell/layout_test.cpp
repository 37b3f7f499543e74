// Every window of the program laid out from its template, at its smallest (the template's) size
// and at a large one: controls stay inside the window, do not cover each other, and show their
// whole text; lists and groups grow while buttons keep their size and their edge. CTest runs
// these cases again at screen scale factors 1.5 and 2 and with small and large font resolutions,
// where fixed-size parts (the banner, the styles' combo boxes) no longer scale with the units.
// FittedWizard runs on small screens as well: a laptop at scale 2 and a netbook.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cell_list_ctrl.h"
#include "conversion_page.h"
#include "dialog.h"
#include "dialog_templates.h"
#include "message_box.h"
#include "settings_page.h"
#include "source_files_page.h"
#include "wizard_dialog.h"

namespace {

using platform::ControlKind;

// The size the acceptance check resizes the wizard to.
const QSize kLargeWizard(1100, 750);

// Frames and group boxes surround other controls by design.
bool is_container(ControlKind kind) {
    // An etched line counts here too, so it joins the frames and groups outside the overlap check
    // below.
    return kind == ControlKind::GroupBox || kind == ControlKind::WhiteFrame || kind == ControlKind::EtchedLine;
}

// Text widths are measured without the ampersand, so "&Add" is measured as "Add".
QString without_mnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// A placed control pairs a template entry with its widget and carries a readable name for failure
// messages.
struct Placed {
    const platform::ControlTemplate* control;
    QWidget* widget;
    std::string name;
};

// For example, index 3 with id 1001 and text "&Add" gives: control 3 (1001 "&Add").
std::string describe(const platform::ControlTemplate& control, int index) {
    return "control " + std::to_string(index) + " (" + std::to_string(control.id) + " \"" +
           control.text.toStdString() + "\")";
}

// The controls of a created dialog in template order, each with the widget that shows it.
std::vector<Placed> placed_controls(const platform::Dialog& dialog) {
    // The n-th template control is paired with the n-th direct child widget, in creation order.
    // Template controls beyond the last child are skipped, and index counts only the paired ones.
    std::vector<Placed> controls;
    const QList<QWidget*> widgets = dialog.Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qsizetype next = 0;
    int index = 0;
    for (const platform::ControlTemplate& control : dialog.Template().controls) {
        if (next < widgets.size()) controls.push_back({&control, widgets[next++], describe(control, index++)});
    }
    return controls;
}

// Only three kinds are checked. A non-empty label must fit its text, either at its wrapped height
// or at one line's width and height. A push button must be wider than its text. A non-editable
// combo box must be wider than each of its items.
void expect_whole_text(const Placed& placed) {
    const QRect rect = placed.widget->geometry();
    if (auto* label = qobject_cast<QLabel*>(placed.widget); label && !label->text().isEmpty()) {
        const QFontMetrics metrics = label->fontMetrics();
        if (label->wordWrap()) {
            // heightForWidth at the label's current width gives the height all wrapped lines need.
            EXPECT_GE(rect.height(), label->heightForWidth(rect.width())) << placed.name << " is cut off";
        } else {
            EXPECT_GE(rect.width(), metrics.horizontalAdvance(without_mnemonic(label->text()))) << placed.name << " is cut off";
            EXPECT_GE(rect.height(), metrics.height()) << placed.name << " is cut off";
        }
    } else if (auto* button = qobject_cast<QPushButton*>(placed.widget)) {
        // The width must be strictly greater, so a button exactly as wide as its caption fails.
        EXPECT_GT(rect.width(), button->fontMetrics().horizontalAdvance(without_mnemonic(button->text()))) << placed.name << " is cut off";
        EXPECT_GE(rect.height(), button->fontMetrics().height()) << placed.name << " is cut off";
    } else if (auto* combo = qobject_cast<QComboBox*>(placed.widget); combo && !combo->isEditable()) {
        for (int item = 0; item < combo->count(); ++item) {
            // Editable combo boxes are skipped because their text is whatever the user types.
            EXPECT_LT(combo->fontMetrics().horizontalAdvance(combo->itemText(item)), rect.width()) << placed.name;
        }
    }
}

// Every placed control must lie inside the window, except the etched line, and must show its whole
// text. No two non-container controls may overlap.
void expect_tidy_layout(const platform::Dialog& dialog) {
    SCOPED_TRACE("template " + std::to_string(dialog.TemplateId()) + " at " +
                 std::to_string(dialog.Window()->width()) + "x" + std::to_string(dialog.Window()->height()));
    // The window rectangle starts at the origin because child geometry is relative to the parent.
    const QRect window(QPoint(0, 0), dialog.Window()->size());
    std::vector<const Placed*> solid;
    const std::vector<Placed> controls = placed_controls(dialog);
    for (const Placed& placed : controls) {
        const QRect rect = placed.widget->geometry();
        // The etched line's template runs one unit past the window's edge.
        if (placed.control->kind != ControlKind::EtchedLine) {
            EXPECT_TRUE(window.contains(rect)) << placed.name << " leaves the window";
        }
        expect_whole_text(placed);
        if (!is_container(placed.control->kind)) solid.push_back(&placed);
    }
    // Each pair of solid controls is compared once. QRect's right edge is its last pixel, so
    // controls that only sit side by side do not intersect.
    for (size_t a = 0; a < solid.size(); ++a) {
        for (size_t b = a + 1; b < solid.size(); ++b) {
            EXPECT_FALSE(solid[a]->widget->geometry().intersects(solid[b]->widget->geometry()))
                << solid[a]->name << " covers " << solid[b]->name;
        }
    }
}

// The size a page gets inside the wizard when the wizard has `wizard_size`.
QSize page_area(const QSize& wizard_size) {
    // A throwaway wizard is shown, resized and laid out, then its placeholder is measured. An
    // empty size comes back if creation fails.
    WizardDialog wizard;
    if (!wizard.Create(nullptr)) return {};
    wizard.Window()->show();
    wizard.Window()->resize(wizard_size);
    // Pending resize and layout events must run before the placeholder's size is read.
    QCoreApplication::processEvents();
    const QSize area = wizard.GetDlgItem(WizardDialog::kPlaceholderId)->size();
    wizard.DestroyWindow();
    return area;
}

void show_at(platform::Dialog& dialog, const QSize& size) {
    // The window is shown before it is resized, and events are processed afterwards, so geometry
    // reads see the finished layout.
    dialog.Window()->show();
    dialog.Window()->resize(size);
    QCoreApplication::processEvents();
}

// Windows keep their size in the profile: every case starts with an empty one.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        // A window's saved size would otherwise come from the real profile, or from an earlier
        // test.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }

private:
    QTemporaryDir config_;
    QByteArray saved_;
};

TEST_F(Layout, WindowsKeepTheirControlsApartAndWholeAtTheirSmallestAndALargeSize) {
    // The About box is checked only at the size it is created with.
    platform::Dialog about(dialog_template(140));
    ASSERT_TRUE(about.Create(nullptr));
    expect_tidy_layout(about);

    WizardDialog wizard;
    ASSERT_TRUE(wizard.Create(nullptr));
    for (const QSize& size : {wizard.TemplateSize(), kLargeWizard}) {
        show_at(wizard, size);
        expect_tidy_layout(wizard);
    }
    // The pages are tried alone at the area they would get inside a large wizard, measured once
    // with a separate wizard.
    const QSize large_page = page_area(kLargeWizard);
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    for (platform::Dialog* page : std::vector<platform::Dialog*>{&source, &settings, &conversion}) {
        ASSERT_TRUE(page->Create(nullptr));
        for (const QSize& size : {page->TemplateSize(), large_page}) {
            show_at(*page, size);
            expect_tidy_layout(*page);
        }
    }
}

TEST_F(Layout, WizardStartsAtItsTemplateSizeAndCanGrowButNotShrink) {
    WizardDialog wizard;
    ASSERT_TRUE(wizard.Create(nullptr));
    QWidget* window = wizard.Window();
    // A screen too small for the template takes the window at the screen's size.
    const QSize fitted = wizard.TemplateSize().boundedTo(wizard.LargestSize());
    // The window starts at the fitted size, and that size is also its minimum.
    EXPECT_EQ(window->size(), fitted);
    EXPECT_EQ(window->minimumSize(), fitted);
    // The maximum must exceed the large size, or the large-size checks elsewhere could not be
    // reached.
    EXPECT_GT(window->maximumWidth(), kLargeWizard.width());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The About box keeps its fixed size.
    platform::Dialog about(dialog_template(140));
    ASSERT_TRUE(about.Create(nullptr));
    EXPECT_EQ(about.Window()->maximumSize(), about.TemplateSize());
}

TEST_F(Layout, WizardSizeIsKeptForTheNextStart) {
    WizardDialog probe;
    ASSERT_TRUE(probe.Create(nullptr));
    // The size is 120 by 80 larger than the template, but never beyond what the screen allows.
    const QSize chosen = (probe.TemplateSize() + QSize(120, 80)).boundedTo(probe.LargestSize());
    const QSize fitted = probe.TemplateSize().boundedTo(probe.LargestSize());
    // The probe only supplies the sizes and is gone before the real runs.
    probe.DestroyWindow();
    {
        WizardDialog wizard;
        ASSERT_TRUE(wizard.Create(nullptr));
        show_at(wizard, chosen);
        // Destroying the window stores its current size for the next creation.
        wizard.DestroyWindow();
    }
    WizardDialog again;
    ASSERT_TRUE(again.Create(nullptr));
    EXPECT_EQ(again.Window()->size(), chosen);
    // A size below the smallest is never restored.
    show_at(again, QSize(10, 10));
    again.DestroyWindow();
    WizardDialog third;
    ASSERT_TRUE(third.Create(nullptr));
    EXPECT_EQ(third.Window()->size(), fitted);
}

}  // namespace

namespace {

// The geometry is relative to the control's parent: the wizard for wizard buttons, the page for
// page controls.
QRect geometry_of(const platform::Dialog& dialog, int id) { return dialog.GetDlgItem(id)->geometry(); }

TEST_F(Layout, LargerWindowGrowsListsAndGroupsWhileButtonsKeepTheirEdges) {
    WizardDialog wizard;
    SourceFilesPage source;
    wizard.AddPage(source, 136);
    ASSERT_TRUE(wizard.Create(nullptr));
    show_at(wizard, wizard.TemplateSize());
    const QSize small = wizard.Window()->size();
    const QRect list = geometry_of(source, SourceFilesPage::kFileListId);
    const QRect add = geometry_of(source, SourceFilesPage::kAddId);
    const QRect next = geometry_of(wizard, WizardDialog::kNextId);
    const QRect about = geometry_of(wizard, WizardDialog::kAboutId);

    show_at(wizard, kLargeWizard);
    // As an example, a 700 by 500 starting size gives an extra of 400 by 250. The list then grows
    // by that much in both directions, Add moves 400 right, Next moves 400 right and 250 down, and
    // About moves 250 down.
    const QSize extra = kLargeWizard - small;
    ASSERT_GT(extra.width(), 0);
    // The page exactly fills the placeholder at the large size.
    EXPECT_EQ(source.Window()->geometry(), geometry_of(wizard, WizardDialog::kPlaceholderId));
    EXPECT_EQ(geometry_of(source, SourceFilesPage::kFileListId), list.adjusted(0, 0, extra.width(), extra.height()));
    EXPECT_EQ(geometry_of(source, SourceFilesPage::kAddId), add.translated(extra.width(), 0));
    EXPECT_EQ(geometry_of(wizard, WizardDialog::kNextId), next.translated(extra.width(), extra.height()));
    EXPECT_EQ(geometry_of(wizard, WizardDialog::kAboutId), about.translated(0, extra.height()));

    SettingsPage settings;
    ASSERT_TRUE(settings.Create(nullptr));
    show_at(settings, settings.TemplateSize());
    const QList<QGroupBox*> groups = settings.Window()->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 3);  // audio, video, preview
    std::vector<QRect> before;
    // The same group box pointers are measured again after the resize, so before[g] always belongs
    // to groups[g].
    for (const QGroupBox* group : groups) before.push_back(group->geometry());
    const QRect preview = geometry_of(settings, SettingsPage::kPreviewId);
    show_at(settings, page_area(kLargeWizard));
    for (int g = 0; g < 3; ++g) {
        EXPECT_GT(groups[g]->width(), before[static_cast<size_t>(g)].width()) << groups[g]->title().toStdString();
        EXPECT_GT(groups[g]->height(), before[static_cast<size_t>(g)].height()) << groups[g]->title().toStdString();
    }
    EXPECT_GT(geometry_of(settings, SettingsPage::kPreviewId).width(), preview.width());
    EXPECT_GT(geometry_of(settings, SettingsPage::kPreviewId).height(), preview.height());
}

TEST_F(Layout, BannerStaysCentredAtItsOwnSizeAndSharp) {
    SourceFilesPage page;
    ASSERT_TRUE(page.Create(nullptr));
    const QLabel* banner = nullptr;
    for (const Placed& placed : placed_controls(page)) {
        // If several bitmaps exist, the last one in template order is taken as the banner.
        if (placed.control->kind == ControlKind::Bitmap) banner = qobject_cast<QLabel*>(placed.widget);
    }
    ASSERT_NE(banner, nullptr);
    // Drawn for the screen's pixels rather than scaled up to them.
    EXPECT_DOUBLE_EQ(banner->pixmap().devicePixelRatio(), qApp->devicePixelRatio());
    std::vector<QSize> sizes;
    for (const QSize& size : {page.TemplateSize(), page_area(kLargeWizard)}) {
        show_at(page, size);
        const QRect rect = banner->geometry();
        // The left margin is rect.left() and the right margin is the width minus rect.right()
        // minus 1. For a width of 600 and a banner spanning 100 to 499, both margins are 100. A
        // one-pixel difference allows for an odd leftover.
        EXPECT_LE(std::abs(rect.left() - (page.Window()->width() - rect.right() - 1)), 1) << size.width();
        sizes.push_back(rect.size());
    }
    // The banner keeps one size at both the small and the large page size.
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(Layout, LabelsAndUnitsStandCentredOnTheirBoxesAndUnitsRightOfThem) {
    SettingsPage settings;
    ASSERT_TRUE(settings.Create(nullptr));
    show_at(settings, settings.TemplateSize());
    const struct {
        const char* text;
        int box;
        bool unit;  // right of its box, else left of it
    } rows[] = {
        {"&Output folder:", SettingsPage::kOutputFolderId, false}, {"File for&mat:", SettingsPage::kFileFormatId, false},
        {"If a file e&xists:", SettingsPage::kExistingFilesId, false}, {"Fi&les at once:", SettingsPage::kSimultaneousJobsId, false},
        {"A&udio format:", SettingsPage::kAudioFormatId, false},   {"Sample &rate:", SettingsPage::kSampleRateId, false},
        {"Hz", SettingsPage::kSampleRateId, true},                 {"Bi&t rate:", SettingsPage::kAudioBitRateId, false},
        {"Kbps", SettingsPage::kAudioBitRateId, true},             {"C&hannel:", SettingsPage::kChannelsId, false},
        {"&Vol:", SettingsPage::kVolumeId, false},                 {"&Dimension:", SettingsPage::kPictureSizeId, false},
        {"Fram&e rate:", SettingsPage::kFrameRateId, false},       {"B&it rate:", SettingsPage::kVideoBitRateId, false},
        {"Kbps", SettingsPage::kVideoBitRateId, true},             {"&Zoom mode:", SettingsPage::kZoomModeId, false},
    };
    const QList<QLabel*> labels = settings.Window()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const QRect box = geometry_of(settings, row.box);
        const QLabel* label = nullptr;
        for (const QLabel* candidate : labels) {
            // Label texts are compared through the same "DialogTemplate" translation, so the check
            // holds in any language.
            if (candidate->text() != QCoreApplication::translate("DialogTemplate", row.text)) continue;
            // Two "Kbps": the one nearest the box.
            if (!label || std::abs(candidate->x() - box.right()) < std::abs(label->x() - box.right())) label = candidate;
        }
        ASSERT_NE(label, nullptr);
        // The vertical centres of label and box may differ by at most one pixel.
        EXPECT_LE(std::abs(label->geometry().center().y() - box.center().y()), 1);
        if (row.unit) {
            EXPECT_GT(label->x(), box.right());
        } else {
            EXPECT_LT(label->geometry().right(), box.left());
        }
    }
    // Both groups' boxes line up: same widths, same rows.
    const QRect audio = geometry_of(settings, SettingsPage::kAudioFormatId);
    const QRect video = geometry_of(settings, SettingsPage::kPictureSizeId);
    EXPECT_EQ(audio.width(), video.width());
    EXPECT_EQ(audio.top(), video.top());
    EXPECT_EQ(geometry_of(settings, SettingsPage::kAudioBitRateId).top(), geometry_of(settings, SettingsPage::kVideoBitRateId).top());
}

TEST_F(Layout, EveryPageShowsItsStepInAHeading) {
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    const struct {
        platform::Dialog* page;
        const char* title;
    } pages[] = {
        {&source, "Step 1 of 3: Choose the videos to convert"},
        {&settings, "Step 2 of 3: Choose how the phone files are made"},
        {&conversion, "Step 3 of 3: Convert"},
    };
    for (const auto& p : pages) {
        ASSERT_TRUE(p.page->Create(nullptr));
        const auto* heading = p.page->Control<QLabel>(WizardPage::kHeadingId);
        ASSERT_NE(heading, nullptr) << p.title;
        // In the desktop's language: these tests run under the longest translation too.
        EXPECT_EQ(heading->text(), QCoreApplication::translate("DialogTemplate", p.title));
        EXPECT_TRUE(heading->font().bold());
        // The heading must be bold and larger than the dialog's own font.
        EXPECT_GT(heading->font().pointSizeF(), p.page->DialogFont().pointSizeF());
    }
}

TEST_F(Layout, PagesFollowADarkPalette) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    // The palette is set before Create, so the page picks it up when it is built.
    QApplication::setPalette(dark);
    SettingsPage page;
    ASSERT_TRUE(page.Create(nullptr));
    const QPalette shown = page.Window()->palette();
    // The application palette is put back as soon as the page palette has been read, before the
    // checks run.
    QApplication::setPalette(saved);
    // The page's window colours must take the dark palette's Base and Text colours.
    EXPECT_EQ(shown.color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(shown.color(QPalette::WindowText), QColor(0xee, 0xee, 0xee));
}

}  // namespace

namespace {

// The wizard as it starts, fitted to the screen the tests run on (CTest gives them small ones): no
// page needs scrolling across, every button lies inside the window (a page's own once the page is
// scrolled down to it), each page comes up with its main control in sight, and the first page
// shows "Add" and "Remove" as it comes up.
using FittedWizard = Layout;

TEST_F(FittedWizard, EveryPageShowsItsButtonsWithoutScrollingAcross) {
    // The conversion page's empty batch ends with a message.
    const auto answer = platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
    WizardDialog wizard;
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    wizard.AddPage(source, 136);
    wizard.AddPage(settings, 137);
    wizard.AddPage(conversion, 138);
    ASSERT_TRUE(wizard.Create(nullptr));
    QWidget* window = wizard.Window();
    window->show();
    QCoreApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    SCOPED_TRACE("screen " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " at scale " +
                 std::to_string(window->devicePixelRatio()));
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The viewport's rectangle and each widget's place are both mapped into window coordinates,
    // because nested widgets report geometry relative to their own parents.
    const QRect view(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
    const auto place = [window](const QWidget* widget) { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); };

    for (WizardPage* page : std::vector<WizardPage*>{&source, &settings, &conversion}) {
        // Each page is activated in turn, and events are processed before anything is measured.
        ASSERT_TRUE(wizard.ActivatePage(*page));
        // The control the page comes up with is in sight (a list with its first rows).
        const QWidget* main = page->MainControl();
        QCoreApplication::processEvents();
        SCOPED_TRACE("page " + std::to_string(page->TemplateId()));
        ASSERT_NE(main, nullptr);
        const QRect main_place = place(main);
        // Only the top of the main control must be in sight, at most a third of the viewport's
        // height. For a 300-pixel view, that is its top 100 pixels.
        EXPECT_TRUE(view.contains(QRect(main_place.topLeft(), QSize(main_place.width(), std::min(main_place.height(), view.height() / 3)))))
            << main->objectName().toStdString() << " is out of sight";
        expect_tidy_layout(*page);
        if (page == &source) {
            for (const int id : {SourceFilesPage::kAddId, SourceFilesPage::kRemoveId}) {
                EXPECT_TRUE(view.contains(place(page->GetDlgItem(id)))) << id << " needs scrolling";
            }
        }
        // A horizontal maximum of 0 means the scroll area never scrolls across.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(page->Window()->width(), scroll->viewport()->width());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // Buttons hidden within the window, such as those of inactive pages, are skipped.
            if (!button->isVisibleTo(window)) continue;
            const bool on_page = page->Window()->isAncestorOf(button);
            // A page's button is scrolled into view, with no margin, before its place is measured.
            // The wizard's own buttons lie outside the scroll area and are measured as they stand.
            if (on_page) scroll->ensureWidgetVisible(button, 0, 0);
            const QRect rect = place(button);
            EXPECT_TRUE(window->rect().contains(rect)) << button->text().toStdString() << " leaves the window";
            if (on_page) {
                EXPECT_TRUE(view.contains(rect)) << button->text().toStdString() << " cannot be scrolled into sight";
            }
        }
    }
    // The window is destroyed before the handler is restored, so any message box raised while
    // closing still gets OK.
    wizard.DestroyWindow();
    platform::SetMessageBoxHandler(answer);
}

}  // namespace

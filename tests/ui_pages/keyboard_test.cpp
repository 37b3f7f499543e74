// The wizard by keyboard alone: Tab walks each page's controls in visual order and then the
// wizard's enabled buttons from left to right; no Alt key stands for two controls; Enter means
// "Next >"; the file list takes the arrow keys, Space and Delete.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <map>

#include "cell_list_ctrl.h"
#include "fixtures.h"
#include "history_combo.h"
#include "wizard_fixture.h"

namespace {

// The control number of the focused control ("ctl1023" -> "1023"), or what has the focus instead.
std::string focused_control() {
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith("ctl")) return widget->objectName().mid(3).toStdString();
    }
    return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing";
}

// The Alt key of a control's text ("Sample &rate:" -> 'R'), or 0.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

class Keyboard : public PagesWizard {
protected:
    void StartActive() {
        Start();
        wizard.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.Window()));
    }

    // The controls that Tab visits from `first` until it comes back to it.
    std::vector<std::string> TabCycle(QWidget* first) {
        first->setFocus(Qt::TabFocusReason);
        std::vector<std::string> visited{focused_control()};
        for (int step = 0; step < 30; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (focused_control() == visited.front()) break;
            visited.push_back(focused_control());
        }
        return visited;
    }

    // Every Alt key of the shown page and of the wizard's buttons, with the texts that use it.
    std::map<QChar, QStringList> AltKeys(const WizardPage& page) const {
        std::map<QChar, QStringList> keys;
        const auto collect = [&keys](const QWidget* window) {
            for (const QWidget* widget : window->findChildren<QWidget*>()) {
                QString text;
                if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
                if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
                if (const QChar key = mnemonic(text); !key.isNull()) keys[key] << text;
            }
        };
        collect(page.Window());
        for (int id : {WizardDialog::kAboutId, WizardDialog::kBackId, WizardDialog::kNextId, WizardDialog::kCancelId,
                       WizardDialog::kFinishId}) {
            const QString text = wizard.GetDlgItemText(id);
            if (const QChar key = mnemonic(text); !key.isNull()) keys[key] << text;
        }
        return keys;
    }

    CellListCtrl* FileList() const { return source.FileList(); }
};

TEST_F(Keyboard, TabVisitsEachPageInVisualOrderThenTheWizardButtons) {
    StartActive();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));

    // "< Back" and "Finish" are off here.
    EXPECT_EQ(TabCycle(source.GetDlgItem(SourceFilesPage::kFileListId)),
              (std::vector<std::string>{"1022", "1023", "1024", "12326", "12324", "2"}));

    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    // Row by row, then the audio column before the video column, each top to bottom.
    EXPECT_EQ(TabCycle(settings.GetDlgItem(SettingsPage::kOutputFolderId)),
              (std::vector<std::string>{"1027", "1029", "1028", "1042", "1043", "1032", "1033", "1034", "1035",
                                        "1031", "1056", "1070", "1065", "1036", "1037", "1038", "1039", "1044", "1057", "12326", "12323", "12324", "2",
                                        "1052", "1053"}));

    ConvertInto(output.path());
    ASSERT_TRUE(WaitForBatchEnd());
    // After the batch "Next >" is off and "< Back" and "Finish" are on.
    EXPECT_EQ(TabCycle(conversion.GetDlgItem(ConversionPage::kConversionListId)),
              (std::vector<std::string>{"1041", "12326", "12323", "2", "12325"}));
}

TEST_F(Keyboard, NoAltKeyStandsForTwoControlsOnAnyPage) {
    StartActive();
    EXPECT_EQ(wizard.GetDlgItemText(WizardDialog::kBackId), "< &Back");
    EXPECT_EQ(wizard.GetDlgItemText(WizardDialog::kNextId), "&Next >");
    EXPECT_EQ(wizard.GetDlgItemText(WizardDialog::kFinishId), "&Finish");

    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));
    const auto check_page = [this](const WizardPage& page, size_t expected_keys) {
        const std::map<QChar, QStringList> keys = AltKeys(page);
        for (const auto& [key, texts] : keys) EXPECT_EQ(texts.size(), 1) << page.template_id() << ": " << texts.join(", ").toStdString();
        EXPECT_EQ(keys.size(), expected_keys) << page.template_id();
    };
    check_page(source, 5);  // Add, Remove, Back, Next, Finish
    wizard.Next();
    check_page(settings, 23);
    ConvertInto(output.path());
    ASSERT_TRUE(WaitForBatchEnd());
    check_page(conversion, 4);  // Stop, Back, Next, Finish
}

TEST_F(Keyboard, AltKeyOfALabelMovesToItsControl) {
    StartActive();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));
    wizard.Next();
    const struct {
        Qt::Key key;
        int control;
    } cases[] = {
        {Qt::Key_M, SettingsPage::kFileFormatId},    {Qt::Key_T, SettingsPage::kAudioBitRateId},
        {Qt::Key_E, SettingsPage::kFrameRateId},     {Qt::Key_I, SettingsPage::kVideoBitRateId},
        {Qt::Key_O, SettingsPage::kOutputFolderId},  {Qt::Key_Z, SettingsPage::kZoomModeId},
        {Qt::Key_U, SettingsPage::kAudioFormatId},
        {Qt::Key_P, SettingsPage::kPresetId},        {Qt::Key_G, SettingsPage::kPreferredLanguageId},
        {Qt::Key_J, SettingsPage::kPreferredSubtitleLanguageId},
    };
    for (const auto& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(focused_control(), std::to_string(c.control)) << c.key;
    }
}

// Each page comes up with the focus on what the user does there next, never on About (where Enter
// would open it): the file list, the folder box, Stop while the batch runs, then the list.
TEST_F(Keyboard, EachPageComesUpWithTheFocusOnItsMainControl) {
    StartActive();
    EXPECT_EQ(focused_control(), "1022");
    // The empty list tells how files get into it.
    EXPECT_TRUE(FileList()->EmptyHint().contains("\"Add\"")) << FileList()->EmptyHint().toStdString();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));
    wizard.Next();
    // The settings page starts with its preset list, the one choice that sets all the others.
    EXPECT_EQ(focused_control(), std::to_string(SettingsPage::kPresetId));
    wizard.Back();
    EXPECT_EQ(focused_control(), "1022");
    wizard.Next();
    ConvertInto(output.path());
    EXPECT_EQ(focused_control(), "1060");
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(focused_control(), "1041");
}

// In a window too small for the page, the page scrolls; a control the keyboard reaches comes into
// sight, whether by Tab or by its Alt key.
TEST_F(Keyboard, AControlReachedByTabOrItsAltKeyIsScrolledIntoSight) {
    StartActive();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));
    wizard.Window()->setMinimumSize(0, 0);
    wizard.Window()->resize(260, 230);
    QCoreApplication::processEvents();
    auto* scroll = wizard.Window()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto in_sight = [scroll](const QWidget* control) {
        const QRect area(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        return scroll->viewport()->rect().contains(area);
    };
    QWidget* add = source.GetDlgItem(SourceFilesPage::kAddId);
    ASSERT_FALSE(in_sight(add)) << "the window is not small enough for the test";
    FileList()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FileList(), Qt::Key_Tab);
    ASSERT_EQ(focused_control(), "1023");
    EXPECT_TRUE(in_sight(add));

    wizard.Next();
    QWidget* limit = settings.GetDlgItem(SettingsPage::kSizeLimitId);
    ASSERT_FALSE(in_sight(limit));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    ASSERT_EQ(focused_control(), std::to_string(SettingsPage::kSizeLimitId));
    EXPECT_TRUE(in_sight(limit));
}

// Enter presses "Next >" wherever the focus is, also on a button right after its dialog
// closed; with "Next >" off it does nothing. It never opens the About box.
TEST_F(Keyboard, EnterMeansNext) {
    StartActive();
    QStringList modal_windows;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != wizard.Window()) {
            modal_windows << modal->windowTitle();
            modal->close();
        }
    });
    guard.start(10);

    QTest::keyClick(source.GetDlgItem(SourceFilesPage::kAddId), Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(wizard.ActivePage(), &source);

    source.GetDlgItem(SourceFilesPage::kAddId)->setFocus();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(wizard.ActivePage(), &settings);

    // From a list of the settings page (the folder box holds a usable folder).
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    QTest::keyClick(settings.GetDlgItem(SettingsPage::kZoomModeId), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(wizard.ActivePage(), &conversion);
    ASSERT_TRUE(WaitForBatchEnd());
    QTest::qWait(30);
    EXPECT_TRUE(modal_windows.isEmpty()) << modal_windows.join(", ").toStdString();
}

TEST_F(Keyboard, FileListTakesArrowsSpaceAndDelete) {
    StartActive();
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{}), fixture_clip("keys.mov", ClipSpec{.container = "mov"}),
                            fixture_clip("keys.mpg", ClipSpec{.container = "mpeg"})}));
    ASSERT_EQ(FileList()->GetItemCount(), 3);
    const auto name = [this](int row) { return QFileInfo(FileList()->GetCellText(row, SourceFilesPage::kNameColumn)).fileName(); };

    // Tab from the buttons comes round to the list.
    source.GetDlgItem(SourceFilesPage::kRemoveId)->setFocus(Qt::TabFocusReason);
    while (focused_control() != "1022") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(FileList(), Qt::Key_Home);
    QTest::keyClick(FileList(), Qt::Key_Down);
    EXPECT_TRUE(FileList()->IsRowSelected(1));
    QTest::keyClick(FileList(), Qt::Key_Space);
    EXPECT_EQ(FileList()->GetCellCheck(1, SourceFilesPage::kCheckColumn), 0);
    QTest::keyClick(FileList(), Qt::Key_Space);
    EXPECT_EQ(FileList()->GetCellCheck(1, SourceFilesPage::kCheckColumn), 1);

    QTest::keyClick(FileList(), Qt::Key_Delete);
    ASSERT_EQ(FileList()->GetItemCount(), 2);
    EXPECT_EQ(name(0), "keys.avi");
    EXPECT_EQ(name(1), "keys.mpg");
    EXPECT_EQ(Buttons(), "010");

    QTest::keyClick(FileList(), Qt::Key_Up);
    QTest::keyClick(FileList(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(FileList(), Qt::Key_Delete);
    EXPECT_EQ(FileList()->GetItemCount(), 0);
    EXPECT_EQ(Buttons(), "000");
}

}  // namespace

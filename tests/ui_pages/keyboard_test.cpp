// The wizard by keyboard alone: Tab walks each page's controls in their template order and then
// the wizard's enabled buttons from left to right, and comes back round.
#include <QApplication>
#include <QTest>

#include "fixtures.h"
#include "wizard_fixture.h"

namespace {

// The control number of the focused control ("ctl1023" -> "1023"), or what has the focus instead.
std::string focused_control() {
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith("ctl")) return widget->objectName().mid(3).toStdString();
    }
    return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing";
}

class Keyboard : public PagesWizard {
protected:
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
};

TEST_F(Keyboard, TabVisitsThePageInTemplateOrderThenTheWizardButtons) {
    Start();
    wizard.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.Window()));
    AddThroughDialog(Paths({fixture_clip("keys.avi", ClipSpec{})}));

    // "< Back" and "Finish" are off here.
    EXPECT_EQ(TabCycle(source.GetDlgItem(SourceFilesPage::kFileListId)),
              (std::vector<std::string>{"1022", "1023", "1024", "12326", "12324", "2"}));

    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    EXPECT_EQ(TabCycle(settings.GetDlgItem(SettingsPage::kOutputFolderId)),
              (std::vector<std::string>{"1027", "1029", "1028", "1032", "1033", "1034", "1035", "1031", "1036",
                                        "1037", "1038", "1039", "12326", "12323", "12324", "2"}));
}

}  // namespace

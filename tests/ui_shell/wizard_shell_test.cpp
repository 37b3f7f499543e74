// The wizard's page switching, button rules, Finish, Cancel and destruction, driven with stub pages.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cell_list_ctrl.h"
#include "message_box.h"
#include "profile.h"
#include "ui_thread.h"
#include "wizard_dialog.h"

namespace {

using Log = std::vector<std::string>;

// Each hook appends "name:hook" to a shared log and answers from a public field. A test sets the
// answers before an action and checks the order of calls afterwards.
class StubPage : public WizardPage {
public:
    StubPage(int template_id, std::string name, Log& log) : WizardPage(template_id), name_(std::move(name)), log_(log) {}

    bool created_answer = true;
    bool deactivate_answer = true;
    bool cancel_answer = true;
    bool finish_answer = true;
    // As BackAndNextGoWhereTheHooksAnswer expects: 0 moves to the neighbouring page, -1 stays, a
    // page's template id goes to that page, and an unknown id stays.
    int back_answer = 0;
    int next_answer = 0;
    // Runs after the activate record, so a test can set buttons as a real page would on display.
    std::function<void()> on_activate;

    bool OnPageCreated() override { return Record("created", created_answer); }
    void OnPageDestroying() override { Record("destroying", true); }
    bool OnDeactivate() override { return Record("deactivate", deactivate_answer); }
    void OnActivate() override {
        Record("activate", true);
        if (on_activate) on_activate();
    }
    bool OnCancelRequest() override { return Record("cancel", cancel_answer); }
    int OnBack() override { return Record("back", true) ? back_answer : 0; }
    int OnNext() override { return Record("next", true) ? next_answer : 0; }
    bool OnFinish() override { return Record("finish", finish_answer); }

private:
    // Returns its answer unchanged, so each hook logs and answers in one expression.
    bool Record(const char* hook, bool answer) {
        log_.push_back(name_ + ":" + hook);
        return answer;
    }

    std::string name_;
    // A reference to the fixture's log, which must outlive the page.
    Log& log_;
};

class WizardShell : public ::testing::Test {
protected:
    // AddPage order fixes the positions 0, 1 and 2 that ActivePosition reports. Pages are added
    // before Create.
    void SetUp() override {
        wizard.AddPage(source, 136);
        wizard.AddPage(settings, 137);
        wizard.AddPage(conversion, 138);
    }

    // A failed ASSERT here returns from Start only, not from the calling test.
    void Start() {
        ASSERT_TRUE(wizard.Create(nullptr));
        wizard.Window()->show();
    }

    // "< Back", "Next >", "Finish" as 1 (enabled) or 0.
    std::string Buttons() const {
        // For example, "110" means Back and Next are on and Finish is off.
        std::string states;
        for (int id : {WizardDialog::kBackId, WizardDialog::kNextId, WizardDialog::kFinishId}) {
            states += wizard.IsControlEnabled(id) ? '1' : '0';
        }
        return states;
    }

    // Compares page pointers. It gives -1 when no added page is active.
    int ActivePosition() const {
        for (int position = 0; position < wizard.PageCount(); ++position) {
            if (wizard.PageAt(position) == wizard.ActivePage()) return position;
        }
        return -1;
    }

    // Finish and Cancel count as closing when the window is hidden or gone.
    bool Open() const { return wizard.Window() && wizard.Window()->isVisible(); }

    // The pages outlive the wizard's window, as in the program.
    Log log;
    // Members are destroyed in reverse order, so the wizard goes first while the pages and the log
    // they reference still exist.
    StubPage source{136, "0", log};
    StubPage settings{137, "1", log};
    StubPage conversion{138, "2", log};
    WizardDialog wizard;
};

TEST_F(WizardShell, ButtonStatesFollowARunThroughThePages) {
    int source_rows = 0;
    source.on_activate = [&] {
        wizard.EnableNext(source_rows > 0);
        wizard.EnableBack(false);
        wizard.EnableFinish(false);
    };
    settings.on_activate = [&] { wizard.EnableBack(true); };
    conversion.on_activate = [&] {
        wizard.EnableBack(false);
        wizard.EnableFinish(false);
    };
    // Back and Finish are switched on from another thread, as a batch end would do. Wait returns
    // before the checks read the buttons.
    auto batch_ends_on_worker = [&] {
        platform::WorkerThread worker;
        worker.Start([&] {
            wizard.EnableBack(true);
            wizard.EnableFinish(true);
        });
        worker.Wait();
    };

    struct Step {
        const char* situation;
        std::function<void()> action;
        int page;
        const char* buttons;
    };
    // Each step runs its action, then checks the page and buttons. On the Back to settings, its
    // hook turns only Back on. Finish is still on from the batch end, hence "111".
    const std::vector<Step> steps = {
        {"start, empty list", [] {}, 0, "000"},
        {"list has rows", [&] { source_rows = 1; wizard.EnableNext(true); }, 0, "010"},
        {"settings reached by Next", [&] { wizard.Next(); }, 1, "110"},
        {"conversion while the batch runs", [&] { wizard.Next(); }, 2, "000"},
        {"conversion after the batch", batch_ends_on_worker, 2, "101"},
        {"settings reached by Back after a batch", [&] { wizard.Back(); }, 1, "111"},
        {"source files reached by Back", [&] { wizard.Back(); }, 0, "010"},
    };
    Start();
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(ActivePosition(), step.page) << step.situation;
        EXPECT_EQ(Buttons(), step.buttons) << step.situation;
    }
    // Cancel and About stay on through the whole run.
    EXPECT_TRUE(wizard.IsControlEnabled(WizardDialog::kCancelId));
    EXPECT_TRUE(wizard.IsControlEnabled(WizardDialog::kAboutId));
}

TEST_F(WizardShell, BackAndNextGoWhereTheHooksAnswer) {
    struct Case {
        const char* name;
        bool next;
        int from;
        int answer;
        int expected_page;
    };
    const Case cases[] = {
        {"Next -1 stays", true, 0, -1, 0},
        {"Next 0 goes to the next page", true, 0, 0, 1},
        {"Next names the last page", true, 0, 138, 2},
        {"Next names no page", true, 0, 999, 0},
        {"Next 0 on the last page", true, 2, 0, 2},
        {"Back -1 stays", false, 2, -1, 2},
        {"Back 0 goes to the page before", false, 2, 0, 1},
        {"Back names the first page", false, 2, 136, 0},
        {"Back names no page", false, 2, 999, 2},
        {"Back 0 on the first page", false, 0, 0, 0},
    };
    Start();
    for (const Case& c : cases) {
        // Every page added in SetUp is a StubPage, so the cast matches.
        StubPage& from = *static_cast<StubPage*>(wizard.PageAt(c.from));
        ASSERT_TRUE(wizard.ActivatePage(from)) << c.name;
        // All three buttons are on before each switch, so a switch that does not happen shows as
        // an unchanged "111".
        wizard.EnableBack(true);
        wizard.EnableNext(true);
        wizard.EnableFinish(true);
        (c.next ? from.next_answer : from.back_answer) = c.answer;
        c.next ? wizard.Next() : wizard.Back();
        (c.next ? from.next_answer : from.back_answer) = 0;
        EXPECT_EQ(ActivePosition(), c.expected_page) << c.name;
        if (c.expected_page == c.from) {
            EXPECT_EQ(Buttons(), "111") << c.name << ": a switch that did not happen leaves the buttons";
        } else if (c.next && c.expected_page == 2) {
            EXPECT_EQ(Buttons(), "101") << c.name;
        } else if (!c.next && c.expected_page == 0) {
            EXPECT_EQ(Buttons(), "010") << c.name;
        } else {
            EXPECT_EQ(Buttons(), "111") << c.name;
        }
    }
}

TEST_F(WizardShell, APageThatRefusesToDeactivateBlocksSwitchesAndFinish) {
    Start();
    wizard.Next();
    ASSERT_EQ(ActivePosition(), 1);
    settings.deactivate_answer = false;
    log.clear();

    wizard.Next();
    wizard.Back();
    wizard.Finish();
    EXPECT_EQ(ActivePosition(), 1);
    EXPECT_TRUE(Open());
    // Next creates page 2 before asking page 1 to deactivate. Back and Finish each ask page 1
    // again, and each refusal leaves everything as it was.
    EXPECT_EQ(log, (Log{"1:next", "2:created", "1:deactivate", "1:back", "1:deactivate", "1:deactivate"}))
        << "the target page is created before the shown one is asked";

    settings.deactivate_answer = true;
    log.clear();
    wizard.Finish();
    EXPECT_FALSE(Open());
    // After page 1 agrees, OnFinish goes to every page in order, including page 2, which was
    // created but never shown.
    EXPECT_EQ(log, (Log{"1:deactivate", "0:finish", "1:finish", "2:finish"}));
}

TEST_F(WizardShell, OnFinishFalseKeepsTheWizardOpen) {
    Start();
    source.finish_answer = false;
    log.clear();
    wizard.Finish();
    EXPECT_TRUE(Open());
    // Only page 0 has been created. Its deactivate is asked before its finish, and its refusal
    // keeps the window open.
    EXPECT_EQ(log, (Log{"0:deactivate", "0:finish"}));
}

TEST_F(WizardShell, CancelAsksEveryCreatedPageInOrderUntilOneRefuses) {
    Start();
    wizard.Next();
    settings.cancel_answer = false;
    log.clear();
    wizard.Cancel();
    EXPECT_TRUE(Open());
    // Page 2 was never created, so Cancel asks only pages 0 and 1, in order.
    EXPECT_EQ(log, (Log{"0:cancel", "1:cancel"})) << "the page never shown is not asked";

    settings.cancel_answer = true;
    log.clear();
    wizard.Cancel();
    EXPECT_FALSE(Open());
    EXPECT_EQ(log, (Log{"0:cancel", "1:cancel"}));
}

TEST_F(WizardShell, DestructionAsksOnDeactivateAndDestroysOnlyPagesThatAgree) {
    Start();
    wizard.Next();
    settings.deactivate_answer = false;
    log.clear();
    wizard.DestroyWindow();
    // Page 1 refuses to deactivate, so it gets no OnPageDestroying. Page 2 is never asked because
    // it was never created.
    EXPECT_EQ(log, (Log{"0:deactivate", "0:destroying", "1:deactivate"}));
    EXPECT_FALSE(source.is_created());
    EXPECT_FALSE(conversion.is_created());
}

TEST_F(WizardShell, APageWhoseCreationFailsIsNotShown) {
    Start();
    settings.created_answer = false;
    wizard.Next();
    // The failed creation leaves page 0 active and its window in place.
    EXPECT_EQ(ActivePosition(), 0);
    EXPECT_EQ(Buttons(), "010") << "the buttons stay as StartAtFirstPage left them";
    EXPECT_FALSE(settings.Window()->isVisible());
}

TEST_F(WizardShell, PagesAreCreatedOnFirstDisplayAndKeepTheirWindowWhenHidden) {
    Start();
    EXPECT_TRUE(source.is_created());
    EXPECT_FALSE(settings.is_created());
    EXPECT_EQ(source.wizard(), &wizard);
    QWidget* first_window = source.Window();
    wizard.Next();
    wizard.Back();
    EXPECT_EQ(source.Window(), first_window);
    // Page 0 is created and activated at Start. Each switch creates the target when needed, then
    // deactivates the shown page, then activates the target.
    EXPECT_EQ(log, (Log{"0:created", "0:activate", "0:next", "1:created", "0:deactivate", "1:activate",
                        "1:back", "1:deactivate", "0:activate"}));
    // A page's window is placed at the placeholder control's top-left corner.
    const QPoint placeholder = wizard.GetDlgItem(WizardDialog::kPlaceholderId)->geometry().topLeft();
    EXPECT_EQ(source.Window()->mapTo(wizard.Window(), QPoint(0, 0)), placeholder);
}

// Enter anywhere means "Next >" (the wizard's only default button) and does nothing while that
// is off; Escape anywhere, inside a page or on a wizard button, is the wizard's Cancel.
TEST_F(WizardShell, EnterMeansNextAndEscapeAnywhereCancels) {
    Start();
    auto* list = source.Control<CellListCtrl>(1022);
    ASSERT_NE(list, nullptr);
    source.cancel_answer = false;
    // Escape inside a page's control reaches the cancel hooks. A refusal leaves the wizard open on
    // the same page.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(log.back(), "0:cancel");
    EXPECT_TRUE(Open());
    EXPECT_EQ(ActivePosition(), 0);
    source.cancel_answer = true;
    for (int id : {WizardDialog::kAboutId, WizardDialog::kBackId, WizardDialog::kCancelId, WizardDialog::kFinishId}) {
        EXPECT_FALSE(wizard.Control<QPushButton>(id)->isDefault()) << id;
    }
    EXPECT_TRUE(wizard.Control<QPushButton>(WizardDialog::kNextId)->isDefault());

    // Return in the list means Next. Keypad Enter does nothing while Next is off. Return on the
    // About button still means Next.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ActivePosition(), 1);
    wizard.EnableNext(false);
    QTest::keyClick(settings.Window(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(ActivePosition(), 1);
    wizard.EnableNext(true);
    QTest::keyClick(wizard.GetDlgItem(WizardDialog::kAboutId), Qt::Key_Return);
    EXPECT_EQ(ActivePosition(), 2);
    EXPECT_TRUE(Open());

    // Escape on a wizard button cancels. All created pages now agree, so the wizard closes.
    QTest::keyClick(wizard.GetDlgItem(WizardDialog::kNextId), Qt::Key_Escape);
    EXPECT_FALSE(Open());
}

TEST_F(WizardShell, WizardWindowFollowsItsTemplate) {
    Start();
    EXPECT_EQ(wizard.Window()->windowTitle(), "Quillmere 3GP Video Converter");
    // The template size is 460 x 318 dialog units, mapped to pixels by MapDialogRect.
    const QSize template_size = wizard.MapDialogRect(QRect(0, 0, 460, 318)).size();
    // A screen too small for the template takes the window at the screen's size.
    EXPECT_EQ(wizard.Window()->size(), template_size.boundedTo(wizard.LargestSize()));
    wizard.Window()->resize(template_size);
    const struct {
        int id;
        const char* text;
        int x;
    } buttons[] = {{12326, "About", 11}, {12323, "< &Back", 230}, {12324, "&Next >", 280}, {2, "Cancel", 336}, {12325, "&Finish", 400}};
    for (const auto& b : buttons) {
        auto* button = wizard.Control<QPushButton>(b.id);
        ASSERT_NE(button, nullptr) << b.text;
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->geometry(), wizard.MapDialogRect(QRect(b.x, 296, 50, 14))) << b.text;
    }
}

TEST(MessageBoxSeam, TestsAnswerTheBoxAndSeeCaptionTextAndType) {
    platform::MessageBoxRequest seen;
    // SetMessageBoxHandler returns the handler it replaces, so it is put back right after the call
    // for later tests.
    const auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        seen = request;
        return platform::IDNO;
    });
    const int answer = platform::MessageBox(nullptr, "Are you sure you want to cancel?",
                                            platform::MB_YESNO | platform::MB_ICONQUESTION);
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(answer, platform::IDNO);
    // The caller passes no caption; MessageBox supplies the program's name.
    EXPECT_EQ(seen.caption, "Quillmere 3GP Video Converter");
    EXPECT_EQ(seen.text, "Are you sure you want to cancel?");
    EXPECT_EQ(seen.type, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

// The real box: its icon when the caller names none, and what Escape answers.
TEST(MessageBoxSeam, RealBoxPicksTheIconAndAnswersEscape) {
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        int escape_answer;
    };
    // Without an icon flag the box shows Warning. Escape answers Cancel when there is one, No for
    // Yes/No, and OK for OK alone.
    const Case cases[] = {
        {platform::MB_OK, QMessageBox::Warning, platform::IDOK},
        {platform::MB_OKCANCEL, QMessageBox::Warning, platform::IDCANCEL},
        {platform::MB_YESNO, QMessageBox::Warning, platform::IDNO},
        {platform::MB_YESNOCANCEL, QMessageBox::Warning, platform::IDCANCEL},
        {platform::MB_YESNO | platform::MB_ICONQUESTION, QMessageBox::Question, platform::IDNO},
        {platform::MB_OK | platform::MB_ICONERROR, QMessageBox::Critical, platform::IDOK},
    };
    for (const Case& c : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString caption;
        // The zero-delay timer fires inside the box's modal loop, because MessageBox blocks until
        // it is answered. It reads the icon and title, then presses Escape.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->icon();
            caption = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(platform::MessageBox(nullptr, "text", c.type), c.escape_answer) << c.type;
        EXPECT_EQ(shown, c.icon) << c.type;
        EXPECT_EQ(caption, "Quillmere 3GP Video Converter");
    }
}

}  // namespace

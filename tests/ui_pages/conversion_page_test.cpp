// The whole wizard converting real clips: rows "-" -> bar -> "Completed", the buttons of each
// state, a second batch after going back, Cancel during a batch, and a job that fails.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>

#include "cell_list_ctrl.h"
#include "conversion_list_view.h"
#include "fixtures.h"
#include "history_combo.h"
#include "profile.h"
#include "scoped_config_home.h"
#include "wizard_app.h"
#include "wizard_fixture.h"

namespace {

using States = std::vector<std::string>;

// The Progress cell's history for a row converted from start to end: its first text "-", then a
// progress bar, then the text "Completed"; CellHistory rows are compared against this.
const States kConverted{"-", "bar", "Completed"};

// A two-second clip, for tests that only need jobs to finish; tests that must act while a job runs
// use 30-second clips instead.
ClipSpec short_clip(const std::string& container = "avi") {
    ClipSpec spec;
    spec.container = container;
    spec.duration = 2.0;
    return spec;
}

// Reads up to bytes bytes and cuts the result to gcount(), so a shorter file gives only what it
// holds rather than trailing zeros, and a file that cannot be opened gives an empty string.
std::string file_start(const std::string& path, size_t bytes) {
    std::ifstream file(path, std::ios::binary);
    std::string start(bytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(bytes));
    return start.substr(0, static_cast<size_t>(file.gcount()));
}

// A 3GP file with MPEG-4 video that decodes from start to end.
void expect_phone_clip(const std::string& path) {
    SCOPED_TRACE(path);
    // Of the first 11 bytes, bytes 4 to 7 hold the box type "ftyp" and bytes 8 to 10 the start of
    // the major brand, so any brand beginning "3gp" passes whatever its last character.
    EXPECT_EQ(file_start(path, 11).substr(4), "ftyp3gp");
    const MediaSummary media = read_back(path);
    ASSERT_TRUE(media.opened) << media.error;
    // Streams of other kinds are skipped, and the count must end at one, so a file with no video
    // or two video streams fails.
    int video_streams = 0;
    for (const StreamSummary& stream : media.streams) {
        if (stream.kind != "video") continue;
        ++video_streams;
        EXPECT_EQ(stream.codec, "mpeg4");
        EXPECT_GT(stream.decoded_frames, 0);
        EXPECT_EQ(stream.decode_errors, 0);
    }
    EXPECT_EQ(video_streams, 1);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Converters write under hidden names until they complete.
void expect_no_partial_outputs(const std::string& folder) {
    // Only the first character of each name is checked; an empty folder passes, as does one
    // holding only finished files.
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder))
        EXPECT_NE(file.path().filename().string()[0], '.') << file.path();
}

// Each test body starts with Start() already done, so it begins on the source files page.
class Conversion : public PagesWizard {
protected:
    void SetUp() override {
        PagesWizard::SetUp();
        Start();
    }
    // Starts a batch and watches its Progress cells from the first moment: the worker's calls
    // reach the list only through this thread's event loop, which has not run yet.
    void StartWatchedBatch(const std::string& folder) {
        StartBatch(folder);
        history = std::make_unique<CellHistory>(conversion.ConversionList());
    }
    // Rows of the conversion page's list, one per file taken into the current batch.
    int Rows() const { return conversion.ConversionList()->GetItemCount(); }

    // Replaced for each batch; it must be made before the event loop next runs, or the first
    // states of that batch are missed.
    std::unique_ptr<CellHistory> history;
};

TEST_F(Conversion, ConvertsTheListedClipsAndConvertsAgainAfterGoingBack) {
    const std::string trip = fixture_clip("Summer Trip.avi", short_clip());
    const std::string beach = fixture_clip("beach.mov", short_clip("mov"));
    const std::string folder = output.file("phone clips");
    AddThroughDialog(Paths({trip, beach}));

    StartWatchedBatch(folder);
    // Buttons() is compared as a three-character pattern: "000" while a batch runs and "101" once
    // it ends.
    EXPECT_EQ(Buttons(), "000");
    CellListCtrl* list = conversion.ConversionList();
    ASSERT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Progress");
    ASSERT_EQ(Rows(), 2);
    // The Name column holds the full source path, not just the file name.
    EXPECT_EQ(list->GetCellText(0, ConversionPage::kNameColumn).toStdString(), trip);
    // Duration is shown as hours, minutes and seconds: a 2.0 s clip reads "00:00:02".
    EXPECT_EQ(list->GetCellText(1, ConversionPage::kDurationColumn), "00:00:02");

    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(history->Row(0), kConverted);
    EXPECT_EQ(history->Row(1), kConverted);
    // A bar alone is not enough: at least one value above zero must have been shown.
    EXPECT_TRUE(history->SawPercentAboveZero());
    const QLabel* figures = conversion.Control<QLabel>(ConversionPage::kBatchProgressId);
    ASSERT_NE(figures, nullptr);
    // The figures label is updated through the event loop, so it is polled for up to 10 s rather
    // than read at once.
    EXPECT_TRUE(QTest::qWaitFor([figures] { return figures->text() == "2 of 2 files done, 100%"; }, 10000))
        << figures->text().toStdString();
    EXPECT_LE(history->MaxPercent(), 100);
    EXPECT_EQ(Buttons(), "101");
    ASSERT_EQ(boxes.size(), 1u);
    // The made files follow the count, each with its size.
    EXPECT_TRUE(QRegularExpression("^2 files were converted into [^\n]+\n\nSummer Trip\\.3gp \u2014 \\d+ kB\nbeach\\.3gp \u2014 \\d+ kB$")
                    .match(boxes[0].text)
                    .hasMatch())
        << boxes[0].text.toStdString();
    // The pattern above accepts any folder text; this pins it to the chosen folder followed by a
    // newline.
    EXPECT_TRUE(boxes[0].text.startsWith(QString::fromStdString("2 files were converted into " + folder + "\n"))) << boxes[0].text.toStdString();
    expect_phone_clip(folder + "/Summer Trip.3gp");
    expect_phone_clip(folder + "/beach.3gp");
    // The output name keeps the space from "Summer Trip.avi".
    EXPECT_FALSE(exists(folder + "/SummerTrip.3gp"));

    wizard.Back();
    EXPECT_EQ(wizard.ActivePage(), &settings);
    EXPECT_EQ(Buttons(), "111");
    wizard.Back();
    EXPECT_EQ(Buttons(), "010");
    // Converted files are unticked: converting again takes them only when ticked again.
    EXPECT_EQ(source.FileList()->GetCellCheck(0, SourceFilesPage::kCheckColumn), 0);
    EXPECT_EQ(source.FileList()->GetCellCheck(1, SourceFilesPage::kCheckColumn), 0);
    // Only the second row is ticked again, and its earlier output is removed so that the check
    // after the second batch looks at a newly made file.
    source.FileList()->SetCellCheck(1, SourceFilesPage::kCheckColumn, 1);
    std::filesystem::remove(folder + "/beach.3gp");
    wizard.Next();
    EXPECT_EQ(Buttons(), "110");

    // Next from the settings page starts the batch; the history is made at once, before any of its
    // cell changes are served.
    wizard.Next();
    history = std::make_unique<CellHistory>(conversion.ConversionList());
    // Only the re-ticked file becomes a job.
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(list->GetCellText(0, ConversionPage::kNameColumn).toStdString(), beach);
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(history->Row(0), kConverted);
    EXPECT_EQ(Buttons(), "101");
    expect_phone_clip(folder + "/beach.3gp");

    // Nothing runs any more: Cancel quits without a question.
    wizard.Cancel();
    // The second message is the second batch's end report; Cancel added none.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(wizard.Window()->isVisible());
}

TEST_F(Conversion, NextWithNoTickedFileSaysWhyAndStays) {
    AddThroughDialog(Paths({fixture_clip("Summer Trip.avi", short_clip())}));
    // With the only row unticked, Next from the source page must refuse.
    source.FileList()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);
    wizard.Next();
    EXPECT_EQ(wizard.ActivePage(), &source);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("No file is ticked for converting.")) << boxes[0].text.toStdString();

    // Ticked again to reach the settings page, then unticked there, so the check is repeated when
    // leaving the settings page.
    source.FileList()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 1);
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    source.FileList()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);
    // A valid folder is set, so the unticked row is the only reason left to stay on the page.
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    wizard.Next();
    EXPECT_EQ(wizard.ActivePage(), &settings);
    ASSERT_EQ(boxes.size(), 2u);
    // Both refusals show the same message.
    EXPECT_EQ(boxes[1].text, boxes[0].text);
}

// Stop (here by Escape while the batch runs) ends the running job, leaves the rest "Not started"
// and keeps the window; going back and on converts only what was not completed.
TEST_F(Conversion, StopKeepsTheWindowAndConvertingAgainTakesOnlyTheRest) {
    TempDir sources;
    ClipSpec spec;
    // 30 seconds, so the second job is still running when Escape comes.
    spec.duration = 30.0;
    const std::string long_clip = fixture_clip("long.avi", spec);
    std::filesystem::copy_file(fixture_clip("Summer Trip.avi", short_clip()), sources.file("first.avi"));
    std::filesystem::copy_file(long_clip, sources.file("second.avi"));
    std::filesystem::copy_file(long_clip, sources.file("third.avi"));
    AddThroughDialog(Paths({sources.file("first.avi"), sources.file("second.avi"), sources.file("third.avi")}));
    wizard.Next();
    // One job at a time: while the second runs the third waits, so it is still "Not started" when
    // the batch stops.
    settings.Control<QSpinBox>(SettingsPage::kSimultaneousJobsId)->setValue(1);
    ConvertInto(output.path());
    history = std::make_unique<CellHistory>(conversion.ConversionList());
    CellListCtrl* list = conversion.ConversionList();
    EXPECT_TRUE(conversion.IsControlEnabled(ConversionPage::kStopId));
    // Progress above zero on row 1 means the first job has completed and the second has begun; up
    // to 120 s.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->GetCellProgress(1, ConversionPage::kProgressColumn) > 0; }, 120000));

    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_TRUE(wizard.Window()->isVisible());
    EXPECT_EQ(wizard.ActivePage(), &conversion);
    EXPECT_EQ(history->Row(0), kConverted);
    EXPECT_EQ(history->Row(1), (States{"-", "bar", "Stopped"}));
    // Row 2 never got a bar, so its text is read directly.
    EXPECT_EQ(ProgressText(2), "Not started");
    EXPECT_TRUE(boxes.empty()) << "a stopped batch ends without a message";
    EXPECT_EQ(Buttons(), "101");
    EXPECT_FALSE(conversion.IsControlEnabled(ConversionPage::kStopId));
    const QLabel* figures = conversion.Control<QLabel>(ConversionPage::kBatchProgressId);
    EXPECT_TRUE(QTest::qWaitFor([figures] { return figures->text() == "1 of 3 files done, 1 stopped, 1 not started"; }, 10000))
        << figures->text().toStdString();
    expect_phone_clip(output.file("first.3gp"));
    EXPECT_FALSE(exists(output.file("second.3gp")));
    expect_no_partial_outputs(output.path());
    // Only the completed row is unticked; the stopped and unstarted rows stay ticked, which is why
    // the next batch holds exactly two rows.
    EXPECT_EQ(source.FileList()->GetCellCheck(0, SourceFilesPage::kCheckColumn), 0);
    EXPECT_EQ(source.FileList()->GetCellCheck(1, SourceFilesPage::kCheckColumn), 1);
    EXPECT_EQ(source.FileList()->GetCellCheck(2, SourceFilesPage::kCheckColumn), 1);

    wizard.Back();
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &conversion);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(list->GetCellText(0, ConversionPage::kNameColumn).toStdString(), sources.file("second.avi"));
    EXPECT_EQ(list->GetCellText(1, ConversionPage::kNameColumn).toStdString(), sources.file("third.avi"));
    // Stopped again at once; this run only checks that the window stays and no partial file is
    // left.
    conversion.Control<QPushButton>(ConversionPage::kStopId)->click();
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_TRUE(wizard.Window()->isVisible());
    expect_no_partial_outputs(output.path());
}

TEST_F(Conversion, CancelAsksAndOnlyYesStopsTheBatch) {
    TempDir sources;
    ClipSpec spec;
    spec.duration = 30.0;
    const std::string clip = fixture_clip("long.avi", spec);
    std::vector<std::string> paths;
    for (const char* name : {"one.avi", "two.avi", "three.avi"}) {
        std::filesystem::copy_file(clip, sources.file(name));
        paths.push_back(sources.file(name));
    }
    AddThroughDialog(Paths(paths));
    // The first question is answered No, so the batch must carry on untouched.
    answer_box = [](const platform::MessageBoxRequest&) { return platform::IDNO; };
    StartWatchedBatch(output.path());
    // Waits until some row has shown progress, so Cancel comes during real work; up to 60 s.
    ASSERT_TRUE(QTest::qWaitFor([this] { return history->SawPercentAboveZero(); }, 60000));

    wizard.Cancel();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Stop converting and quit?");
    EXPECT_EQ(boxes[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_TRUE(conversion.IsBatchRunning());
    EXPECT_TRUE(wizard.Window()->isVisible());
    // Declining leaves the buttons as they are while the batch runs.
    EXPECT_EQ(Buttons(), "000");

    // The second Cancel is confirmed, which must stop the batch and close the window.
    answer_box = [](const platform::MessageBoxRequest&) { return platform::IDYES; };
    wizard.Cancel();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(conversion.IsBatchRunning());
    EXPECT_FALSE(wizard.Window()->isVisible());

    // The jobs that ran when Yes came are stopped and leave nothing; none starts after them.
    int stopped = 0;
    // Depending on how far each job had got when Yes came, a row may be Completed, Stopped or
    // never started; each case is checked on its own terms.
    for (int row = 0; row < 3; ++row) {
        const std::string text = ProgressText(row).toStdString();
        // The expected output is the source's stem with ".3gp" in the output folder: "one.avi"
        // gives "one.3gp".
        const std::string output_file = output.file(std::filesystem::path(paths[static_cast<size_t>(row)]).stem().string() + ".3gp");
        if (text == "Completed") {
            expect_phone_clip(output_file);
            continue;
        }
        EXPECT_FALSE(exists(output_file)) << row << " " << text;
        if (text == "Stopped") {
            ++stopped;
            EXPECT_EQ(history->Row(row), (States{"-", "bar", "Stopped"})) << row;
        } else {
            // A job that never started leaves only its first "-" in the history.
            EXPECT_EQ(history->Row(row), States{"-"}) << row;
        }
    }
    // At least one job was running when Yes came, since progress had been seen.
    EXPECT_GE(stopped, 1);
    expect_no_partial_outputs(output.path());
}

// The program's own start routine with its modal wizard: a confirmed Cancel stops the running jobs
// before the pages go, and leaves only complete files.
TEST(ProgramRun, ConfirmedCancelDuringABatchEndsTheProgramCleanly) {
    TempDir profile;
    TempDir sources;
    TempDir output;
    // The program's configuration is kept in the temporary profile for this test's scope.
    const ScopedConfigHome config_home(profile.path());
    ClipSpec spec;
    spec.duration = 30.0;
    const std::string clip = fixture_clip("long.avi", spec);
    std::filesystem::copy_file(clip, sources.file("one.avi"));
    std::filesystem::copy_file(clip, sources.file("two.avi"));

    std::vector<QString> questions;
    // Records every question and answers Yes, so the single Cancel is confirmed.
    platform::SetMessageBoxHandler([&questions](const platform::MessageBoxRequest& request) {
        questions.push_back(request.text);
        return platform::IDYES;
    });
    // Answers the Add button's file dialog with both copies and the folder dialog with the output
    // folder, so the run needs no user.
    platform::SetOpenFileHandler([&sources](const platform::OpenFileRequest&) {
        return std::optional<QStringList>(Paths({sources.file("one.avi"), sources.file("two.avi")}));
    });
    platform::SetFolderHandler([&output](QWidget*, const QString&) { return std::optional<QString>(QString::fromStdString(output.path())); });

    bool cancelled_while_running = false;
    run_wizard({}, [&cancelled_while_running](WizardDialog& wizard) {
        // Queued with a zero timeout, so the steps run from the event loop that serves the wizard.
        QTimer::singleShot(0, [&wizard, &cancelled_while_running] {
            wizard.PageAt(0)->Control<QPushButton>(SourceFilesPage::kAddId)->click();
            wizard.Next();
            wizard.PageAt(1)->Control<QPushButton>(SettingsPage::kSelectFolderId)->click();
            wizard.Next();
            auto* page = dynamic_cast<ConversionPage*>(wizard.PageAt(2));
            CellListCtrl* list = page->ConversionList();
            const bool progressed = QTest::qWaitFor(
                [list] { return list->GetCellProgress(0, ConversionPage::kProgressColumn) > 0; }, 60000);
            // Recorded here and checked after the run returns, so a Cancel that came after the
            // batch ended fails the test.
            cancelled_while_running = progressed && page->IsBatchRunning();
            wizard.Cancel();
        });
    });

    // The handlers capture locals of this test by reference; they are cleared so that nothing
    // later calls them after those locals are gone.
    platform::SetMessageBoxHandler({});
    platform::SetOpenFileHandler({});
    platform::SetFolderHandler({});

    EXPECT_TRUE(cancelled_while_running);
    // Exactly one question, the stop-and-quit one.
    EXPECT_EQ(questions, std::vector<QString>{"Stop converting and quit?"});
    expect_no_partial_outputs(output.path());
    // Every file left in the folder must be a whole phone clip; an empty folder also passes.
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(output.path()))
        expect_phone_clip(file.path().string());
}

// The window deleted from outside (as when the desktop destroys it), or the program told to end
// by a signal (the session ends, a terminal goes, kill): no question, the running job is stopped,
// the choices are kept, and the program's start routine returns.
struct EndFromOutside {
    // Also used as the name of each instantiated test.
    const char* name;
    // Run while the batch is running, in place of Cancel.
    std::function<void(WizardDialog&)> end;
    int exit_status;  // what the program then exits with: the batch mode's for the same signal
};

class ProgramRunEnded : public ::testing::TestWithParam<EndFromOutside> {};

TEST_P(ProgramRunEnded, StopsTheBatchAndLeavesOnlyWholeFiles) {
    TempDir profile;
    TempDir output;
    const ScopedConfigHome config_home(profile.path());
    ClipSpec spec;
    spec.duration = 30.0;
    const std::string clip = fixture_clip("long.avi", spec);
    std::vector<QString> boxes;
    platform::SetMessageBoxHandler([&boxes](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return platform::IDYES;
    });

    bool ended_while_running = false;
    // The clip is passed at start, so the first page already lists it; the steps are queued twice
    // and run on a later pass of the event loop.
    const int exit_status = run_wizard(Paths({clip}), [&](WizardDialog& wizard) {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                wizard.Next();
                auto* settings = dynamic_cast<SettingsPage*>(wizard.PageAt(1));
                settings->FolderBox()->setEditText(QString::fromStdString(output.path()));
                // The choice made here is expected back as "Stretch" in the profile once the run
                // has ended.
                settings->Control<QComboBox>(SettingsPage::kZoomModeId)->setCurrentIndex(2);
                wizard.Next();
                auto* page = dynamic_cast<ConversionPage*>(wizard.PageAt(2));
                CellListCtrl* list = page->ConversionList();
                const bool progressed = QTest::qWaitFor(
                    [list] { return list->GetCellProgress(0, ConversionPage::kProgressColumn) > 0; }, 60000);
                ended_while_running = progressed && page->IsBatchRunning();
                GetParam().end(wizard);
            });
        });
    });

    platform::SetMessageBoxHandler({});
    // Read after run_wizard has returned, so it shows what was saved, not what the page held.
    const QString zoom = platform::GetProfileString("Settings", "ZoomMode");
    EXPECT_TRUE(ended_while_running);
    EXPECT_EQ(exit_status, GetParam().exit_status);
    // Unlike Cancel, ending from outside asks nothing even though a batch is running.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(zoom, "Stretch");
    // A stopped job leaves no file of its own; a job that ended first left a whole one.
    expect_no_partial_outputs(output.path());
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(output.path()))
        expect_phone_clip(file.path().string());
    // The signals are the process's own again.
    struct sigaction now {};
    // With a null new action, sigaction only reads the current one; SIG_DFL shows the run's
    // SIGTERM handler is gone.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A deleted window exits with 0; a signal gives 128 plus its number, the usual shell status for a
// process ended by that signal.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramRunEnded,
    ::testing::Values(EndFromOutside{"window_destroyed", [](WizardDialog& wizard) { delete wizard.Window(); }, 0},
                      EndFromOutside{"terminated", [](WizardDialog&) { raise(SIGTERM); }, 128 + SIGTERM},
                      EndFromOutside{"hung_up", [](WizardDialog&) { raise(SIGHUP); }, 128 + SIGHUP}),
    [](const ::testing::TestParamInfo<EndFromOutside>& info) { return std::string(info.param.name); });

// Runs calls on a worker thread while this thread serves them, as during a batch.
void on_worker(const std::function<void()>& calls) {
    // Atomic because it is set on the worker and read on this thread.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        calls();
        done = true;
    });
    // qWaitFor keeps this thread's event loop running while it waits, so calls the worker posts
    // are served; join still waits for the worker if this times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
    worker.join();
}

TEST(ConversionListViewCalls, ReachTheListFromTheWorkerAndStopWhenThePageIsGone) {
    auto page_window = std::make_unique<QWidget>();
    // Deleted with page_window, so after the reset below the view's list pointer refers to a
    // widget that no longer exists.
    auto* list = new CellListCtrl(page_window.get());  // the window owns it
    for (int column = 0; column < 3; ++column) list->InsertColumn(column, "c", CellListCtrl::Align::Center, 50);
    list->InsertRow(0, "clip");
    ConversionListView view(list, page_window.get(), nullptr);

    on_worker([&] {
        view.ShowCellProgress(0, ConversionPage::kProgressColumn);
        view.SetCellProgress(0, ConversionPage::kProgressColumn, 10);
        view.SetCellProgress(0, ConversionPage::kProgressColumn, 40);
        view.HideCellProgress(0, ConversionPage::kProgressColumn);
        view.SetCellText(0, ConversionPage::kProgressColumn, "Failed");
        view.ShowJobFailure(0, "clip: Invalid data found when processing input\n");
    });
    // -1 reads as no bar in the cell, after HideCellProgress.
    EXPECT_EQ(list->GetCellProgress(0, ConversionPage::kProgressColumn), -1);
    EXPECT_EQ(list->GetCellText(0, ConversionPage::kProgressColumn), "Failed");
    // The failure text appears in the tooltip without its final newline.
    EXPECT_EQ(list->item(0, ConversionPage::kProgressColumn)->toolTip(), "clip: Invalid data found when processing input");

    // With the page gone, every call below must do nothing rather than touch the deleted list.
    page_window.reset();
    on_worker([&] {
        view.ShowCellProgress(0, ConversionPage::kProgressColumn);
        view.SetCellProgress(0, ConversionPage::kProgressColumn, 50);
        view.HideCellProgress(0, ConversionPage::kProgressColumn);
        view.SetCellText(0, ConversionPage::kProgressColumn, "Completed");
        view.ShowJobFailure(0, "gone");
        view.EnableBack(true);
        view.EnableFinish(true);
    });
    // Runs any calls still queued, so they too happen after the window is gone.
    QCoreApplication::processEvents();
}

// Two rows run at once: neither row's progress is lost to the other's, and the batch's figures and
// a warning reach the page.
TEST(ConversionListViewCalls, KeepEveryRunningRowsProgressAndShowTheBatch) {
    QWidget page_window;
    auto* list = new CellListCtrl(&page_window);
    auto* figures = new QLabel(&page_window);
    for (int column = 0; column < 3; ++column) list->InsertColumn(column, "c", CellListCtrl::Align::Center, 50);
    list->InsertRow(0, "one");
    list->InsertRow(1, "two");
    // The fourth argument is the label that shows the batch's figures.
    ConversionListView view(list, &page_window, nullptr, figures);

    on_worker([&] {
        view.ShowCellProgress(0, ConversionPage::kProgressColumn);
        view.ShowCellProgress(1, ConversionPage::kProgressColumn);
        view.SetCellProgress(0, ConversionPage::kProgressColumn, 30);
        view.SetCellProgress(1, ConversionPage::kProgressColumn, 60);
        // The four numbers come out as "0 of 2 files done, 45%, about 0:20 left": 0 done, 2 files,
        // 45%, and 20 seconds shown as 0:20.
        view.ShowBatchProgress({0, 2, 45, 20});
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetCellProgress(0, ConversionPage::kProgressColumn), 30);
    EXPECT_EQ(list->GetCellProgress(1, ConversionPage::kProgressColumn), 60);
    EXPECT_EQ(figures->text(), "0 of 2 files done, 45%, about 0:20 left");

    on_worker([&] {
        view.HideCellProgress(1, ConversionPage::kProgressColumn);
        view.SetCellText(1, ConversionPage::kProgressColumn, "Completed");
        view.ShowJobWarning(1, "Warning: the source ended at 3.0 s of its stated 8.0 s");
    });
    EXPECT_EQ(list->GetCellText(1, ConversionPage::kProgressColumn), "Completed");
    EXPECT_EQ(list->item(1, ConversionPage::kProgressColumn)->toolTip(), "Warning: the source ended at 3.0 s of its stated 8.0 s");
    // Row 1's change leaves row 0's 30 as it was.
    EXPECT_EQ(list->GetCellProgress(0, ConversionPage::kProgressColumn), 30);
}

TEST_F(Conversion, ACorruptFileFailsWithItsReasonWhileTheOthersComplete) {
    TempDir sources;
    // A good clip is copied in so the file can be listed; it is overwritten with random bytes only
    // after listing.
    std::filesystem::copy_file(fixture_clip("Summer Trip.avi", short_clip()), sources.file("broken.avi"));
    const std::string good = fixture_clip("beach.mov", short_clip("mov"));
    AddThroughDialog(Paths({sources.file("broken.avi"), good}));
    // The file goes bad after it was listed.
    write_random_file(sources.file("broken.avi"), 50000);

    StartWatchedBatch(output.path());
    ASSERT_TRUE(WaitForBatchEnd());

    EXPECT_EQ(history->Row(0), (States{"-", "bar", "Failed"}));
    const QTableWidgetItem* failed = conversion.ConversionList()->item(0, ConversionPage::kProgressColumn);
    ASSERT_NE(failed, nullptr);
    // The reason for the failure is kept in the cell's tooltip.
    EXPECT_FALSE(failed->toolTip().isEmpty());
    EXPECT_EQ(history->Row(1), kConverted);
    EXPECT_EQ(Buttons(), "101");
    EXPECT_FALSE(exists(output.file("broken.3gp")));
    expect_phone_clip(output.file("beach.3gp"));

    // The end of the batch names the failed file and its reason in words, not only in a tip.
    ASSERT_EQ(boxes.size(), 1u);
    const QString& text = boxes[0].text;
    EXPECT_TRUE(text.startsWith("1 of 2 files were converted into ")) << text.toStdString();
    // The source path is followed on the next line by the same reason as the tooltip.
    EXPECT_TRUE(text.contains(QString::fromStdString(sources.file("broken.avi")) + "\n" + failed->toolTip())) << text.toStdString();
    // The converted file is listed as made, not among the failed ones.
    EXPECT_TRUE(text.contains("\nbeach.3gp \u2014 ")) << text.toStdString();
    EXPECT_FALSE(text.contains("beach.avi")) << text.toStdString();
    // A batch with a failure ends with an OK box and an exclamation icon.
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

// The end of a batch: one message with how many files went into which folder and an "Open folder"
// button, failed files named with their reasons, a desktop notification when the user is in
// another window, and the log of a failed row one double-click away.
#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "batch_summary.h"
#include "cell_list_ctrl.h"
#include "desktop_services.h"
#include "fixtures.h"
#include "planning/size_estimate.h"
#include "wizard_fixture.h"

namespace {

// Only the source path is set; callers fill in output and title paths as each test needs them.
ConversionJob job_for(const std::string& source) {
    ConversionJob job;
    job.source_path = source;
    return job;
}

// Builds a result with just the outcome and message; output and log paths stay empty unless the
// caller sets them.
JobResult result(JobOutcome outcome, const std::string& message = {}) {
    JobResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

// A row of a finished batch: what its job asked for and what it made.
struct Row {
    JobOutcome outcome;
    std::string message;
    std::string made;     // the output's file name ("" none)
    int bytes = 0;        // written into it
    std::string title;    // the name the job asked for ("" the made one)
    // Copied into the job's size limit. SizeLimited sets 1,000,000 bytes, so its 780000-byte file
    // reads "780 kB of 1 MB"; cases leaving it 0 get no "of" part in their line.
    std::int64_t limit_bytes = 0;
};

struct SummaryCase {
    const char* name;
    std::vector<Row> rows;
    // The whole text BatchSummaryText must return, compared exactly, blank lines and trailing
    // newlines included.
    QString expected;
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, SaysWhatWasMadeWhereAndWhichFailedWhy) {
    const SummaryCase& c = GetParam();
    TempDir folder;
    std::vector<ConversionJob> jobs;
    std::vector<JobResult> results;
    // Row i stands for the source "/videos/clip i+1.avi"; failed rows are reported by that path,
    // so row 1 of SomeFailed appears as "/videos/clip 2.avi".
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const Row& row = c.rows[i];
        ConversionJob job = job_for("/videos/clip " + std::to_string(i + 1) + ".avi");
        // The asked-for path is the title when one is given, else the made name. With title
        // "portrait60.mp4" and made name "portrait60 (2).mp4", the expected line ends "beside an
        // older portrait60.mp4".
        job.final_path = folder.file(row.title.empty() ? row.made : row.title);
        job.title_path = job.final_path;
        job.size_limit.limit_bytes = row.limit_bytes;
        JobResult made = result(row.outcome, row.message);
        // Only rows with a made name get an output file. It holds exactly `bytes` bytes, so the
        // size in the expected line has a real file behind it: 120000 bytes reads "120 kB", 950
        // reads "950 bytes".
        if (!row.made.empty()) {
            made.output_path = folder.file(row.made);
            std::ofstream(made.output_path, std::ios::binary) << std::string(row.bytes, 'x');
        }
        jobs.push_back(job);
        results.push_back(made);
    }
    // The folder passed here is the one the text names, not the temporary folder the files sit in,
    // so the expected strings stay fixed from run to run.
    EXPECT_EQ(BatchSummaryText(jobs, results, "/home/ann/Videos").toStdString(), c.expected.toStdString());
}

const JobOutcome kDone = JobOutcome::Completed;
const JobOutcome kFailed = JobOutcome::Failed;

// Clip i is given 1000*i bytes, so Many expects "clip 1.3gp — 1 kB" up to "clip 15.3gp — 15 kB",
// followed by "and 2 more" for clips 16 and 17.
std::vector<Row> made_clips(int count) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({kDone, "", "clip " + std::to_string(i) + ".3gp", 1000 * i});
    return rows;
}

// The name generator turns each case's name into its test name, so names must stay letters, digits
// and underscores as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Texts, Summary,
    ::testing::Values(
        SummaryCase{"OneFile", {{kDone, "", "clip 1.3gp", 120000}}, "1 file was converted into /home/ann/Videos\n\nclip 1.3gp \u2014 120 kB"},
        SummaryCase{"AllFiles",
                    {{kDone, "", "a.3gp", 950}, {kDone, "", "portrait60 (2).mp4", 780000, "portrait60.mp4"}, {kDone, "", "c.3gp", 2500000}},
                    "3 files were converted into /home/ann/Videos\n\na.3gp \u2014 950 bytes\n"
                    "portrait60 (2).mp4 \u2014 780 kB, beside an older portrait60.mp4\nc.3gp \u2014 2.5 MB"},
        SummaryCase{"SizeLimited", {{kDone, "", "portrait60.mp4", 780000, "", 1000000}},
                    "1 file was converted into /home/ann/Videos\n\nportrait60.mp4 \u2014 780 kB of 1 MB"},
        SummaryCase{"SomeFailed",
                    {{kDone, "", "clip 1.3gp", 5000}, {kFailed, "Unsupported codec\n"}, {kDone, "", "clip 3.3gp", 6000}, {kFailed}},
                    "2 of 4 files were converted into /home/ann/Videos\n\nclip 1.3gp \u2014 5 kB\nclip 3.3gp \u2014 6 kB"
                    "\n\nThese files could not be converted:\n"
                    "\n/videos/clip 2.avi\nUnsupported codec\n\n/videos/clip 4.avi\nThe conversion of this file failed.\n"},
        SummaryCase{"TheOnlyFileFailed", {{kFailed, "Disk full"}},
                    "The file could not be converted.\n\nThis file could not be converted:\n\n/videos/clip 1.avi\nDisk full\n"},
        SummaryCase{"NoneConverted", {{kFailed, "a"}, {kFailed, "b"}},
                    "None of the 2 files could be converted.\n\nThese files could not be converted:\n"
                    "\n/videos/clip 1.avi\na\n\n/videos/clip 2.avi\nb\n"},
        // "Skip" for files already there: said, and no failure.
        SummaryCase{"SomeSkipped", {{kDone, "", "clip 1.3gp", 3000}, {JobOutcome::Skipped}, {JobOutcome::Skipped}},
                    "1 of 3 files were converted into /home/ann/Videos\n\nclip 1.3gp \u2014 3 kB\n\n"
                    "2 files were skipped: their phone files were already there."},
        SummaryCase{"AllSkipped", {{JobOutcome::Skipped}},
                    "No file was converted into /home/ann/Videos\n\n1 file was skipped: its phone file was already there."},
        // A long batch names the first files; the rest are in the folder.
        SummaryCase{"Many", made_clips(17),
                    "17 files were converted into /home/ann/Videos\n\nclip 1.3gp \u2014 1 kB\nclip 2.3gp \u2014 2 kB\n"
                    "clip 3.3gp \u2014 3 kB\nclip 4.3gp \u2014 4 kB\nclip 5.3gp \u2014 5 kB\nclip 6.3gp \u2014 6 kB\n"
                    "clip 7.3gp \u2014 7 kB\nclip 8.3gp \u2014 8 kB\nclip 9.3gp \u2014 9 kB\nclip 10.3gp \u2014 10 kB\n"
                    "clip 11.3gp \u2014 11 kB\nclip 12.3gp \u2014 12 kB\nclip 13.3gp \u2014 13 kB\nclip 14.3gp \u2014 14 kB\n"
                    "clip 15.3gp \u2014 15 kB\nand 2 more"},
        // Stopped by the user, who is leaving: nothing to tell.
        SummaryCase{"Stopped", {{kDone, "", "clip 1.3gp", 1000}, {JobOutcome::Stopped}, {JobOutcome::NotRun}}, ""},
        SummaryCase{"NoJobs", {}, ""}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// Replaces the platform's open-path, notification and show-items handlers with recorders, so tests
// can check what would have been opened, announced or selected.
class BatchEnd : public PagesWizard {
protected:
    void SetUp() override {
        PagesWizard::SetUp();
        // Answering true tells the caller the path was opened.
        platform::SetOpenPathHandler([this](const QString& path) {
            opened << path;
            return true;
        });
        platform::SetNotificationHandler([this](const QString& summary, const QString& body) { notifications << summary + "|" + body; });
        platform::SetShowItemsHandler([this](const QStringList& paths) {
            shown << paths;
            return file_manager_shows_items;
        });
        Start();
    }
    // Empty handlers are set back before the base teardown, so lambdas that capture this fixture
    // are not called after it is gone.
    void TearDown() override {
        platform::SetOpenPathHandler({});
        platform::SetNotificationHandler({});
        platform::SetShowItemsHandler({});
        PagesWizard::TearDown();
    }
    // Tests that expect no notification call this first; without it the user counts as being in
    // another window, as the notification test shows.
    void ActivateWizard() {
        wizard.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.Window()));
    }

    QStringList opened;
    QStringList notifications;
    QStringList shown;
    // What the recorded show-items handler answers: true acts like a file manager that selects the
    // new files, false like none, and then the batch end opens their folder instead.
    bool file_manager_shows_items = true;
};

TEST_F(BatchEnd, OneMessageOffersToOpenTheFolderTheFilesWentInto) {
    ActivateWizard();
    AddThroughDialog(Paths({fixture_clip("end one.avi", ClipSpec{}), fixture_clip("end two.mov", ClipSpec{.container = "mov"})}));
    const std::string folder = output.file("phone");
    // A box with an action button is answered with that action, so the end message's "Open folder"
    // is pressed; a box without one gets OK.
    answer_box = [](const platform::MessageBoxRequest& request) {
        return request.action.isEmpty() ? platform::IDOK : platform::IDACTION;
    };
    StartBatch(folder);
    ASSERT_TRUE(WaitForBatchEnd());

    ASSERT_EQ(boxes.size(), 1u);
    // The expected line uses the size of the file actually written, since a converted file's size
    // cannot be fixed in advance.
    const auto made_line = [&folder](const std::string& name) {
        return name + " \u2014 " + size_text(static_cast<std::int64_t>(std::filesystem::file_size(folder + "/" + name)));
    };
    EXPECT_EQ(boxes[0].text.toStdString(),
              "2 files were converted into " + folder + "\n\n" + made_line("end one.3gp") + "\n" + made_line("end two.3gp"));
    EXPECT_EQ(boxes[0].action, "&Open folder");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    // The file manager selects the new files...
    EXPECT_EQ(shown, QStringList({QString::fromStdString(folder + "/end one.3gp"), QString::fromStdString(folder + "/end two.3gp")}));
    EXPECT_TRUE(opened.isEmpty());
    // The user was here to see it.
    EXPECT_TRUE(notifications.isEmpty());

    // ... and where none takes them, their folder opens.
    file_manager_shows_items = false;
    // ShowBatchEnd is called directly with one finished result while the file manager refuses
    // items, so the folder holding its output path is opened.
    boxes.clear();
    JobResult made = result(kDone);
    made.output_path = folder + "/end one.3gp";
    conversion.ShowBatchEnd({job_for("end one.avi")}, {made});
    EXPECT_EQ(opened, QStringList{QString::fromStdString(folder)});

    // OK leaves the folder closed.
    opened.clear();
    // With no answer function the box is answered with plain OK, not the action.
    answer_box = {};
    wizard.Back();
    // Back then Next runs the batch again. The box count ends at two: one from the direct
    // ShowBatchEnd call and one from this run.
    wizard.Next();
    ASSERT_TRUE(WaitForBatchEnd());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(BatchEnd, AUserInAnotherWindowIsToldByANotificationAsWell) {
    // No ActivateWizard here: another widget takes the focus, so the batch end shows its box and
    // also sends a notification, which the recorder stores as summary and body joined by "|".
    AddThroughDialog(Paths({fixture_clip("end one.avi", ClipSpec{})}));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    StartBatch(output.path());
    ASSERT_TRUE(WaitForBatchEnd());

    EXPECT_EQ(notifications, QStringList{"Conversion finished|1 file was converted into " + QString::fromStdString(output.path())});
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(BatchEnd, AFailedRowOpensItsLogOnDoubleClick) {
    ActivateWizard();
    TempDir sources;
    // The copy is added while it is still a valid clip and only then overwritten with 50000 random
    // bytes, so it is accepted into the list but fails to convert.
    std::filesystem::copy_file(fixture_clip("end one.avi", ClipSpec{}), sources.file("broken.avi"));
    const std::string good = fixture_clip("end two.mov", ClipSpec{.container = "mov"});
    AddThroughDialog(Paths({sources.file("broken.avi"), good}));
    write_random_file(sources.file("broken.avi"), 50000);
    StartBatch(output.path());
    ASSERT_TRUE(WaitForBatchEnd());
    ASSERT_EQ(ProgressText(0), "Failed");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QString::fromStdString("1 of 2 files were converted into " + output.path() + "\n\n"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(sources.file("broken.avi")))) << boxes[0].text.toStdString();
    // The exclamation icon goes with a batch in which a file failed; the all-good batch in the
    // first test got the information icon.
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);

    // The worker keeps every job's log.
    EXPECT_TRUE(QFileInfo(conversion.RowLogPath(0)).isFile()) << conversion.RowLogPath(0).toStdString();

    // Results with a log for the failed row only.
    const std::string log = output.file("broken.log");
    std::ofstream(log) << "cvtr: Invalid data found when processing input\n";
    std::vector<ConversionJob> jobs{job_for(sources.file("broken.avi")), job_for(good)};
    // Only the failed result carries a log path; the finished one has none, so its row gets an
    // empty log path.
    std::vector<JobResult> results{result(kFailed, "Invalid data"), result(kDone)};
    results[0].log_path = log;
    boxes.clear();
    conversion.ShowBatchEnd(jobs, results);
    EXPECT_EQ(conversion.RowLogPath(0).toStdString(), log);
    EXPECT_EQ(conversion.RowLogPath(1), "");

    CellListCtrl* list = conversion.ConversionList();
    const auto double_click = [list](int row) {
        // Clicks land at the centre of the row's progress-column cell.
        const QPoint centre = list->visualRect(list->model()->index(row, ConversionPage::kProgressColumn)).center();
        // A double-click comes after the press of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };
    // Double-clicking the finished row opens nothing, since it has no log; the failed row opens
    // its log file.
    double_click(1);
    EXPECT_TRUE(opened.isEmpty());
    double_click(0);
    EXPECT_EQ(opened, QStringList{QString::fromStdString(log)});

    // Where no program opens it, a message gives the path.
    platform::SetOpenPathHandler([](const QString&) { return false; });
    boxes.clear();
    double_click(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith("\n\n" + QString::fromStdString(log))) << boxes[0].text.toStdString();
}

}  // namespace

// The end of a batch: one message with how many files went into which folder and an "Open folder"
// button, failed files named with their reasons, a desktop notification when the user is in
// another window, and the log of a failed row one double-click away.
#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <fstream>

#include "batch_summary.h"
#include "cell_list_ctrl.h"
#include "desktop_services.h"
#include "fixtures.h"
#include "wizard_fixture.h"

namespace {

ConversionJob job_for(const std::string& source) {
    ConversionJob job;
    job.source_path = source;
    return job;
}

JobResult result(JobOutcome outcome, const std::string& message = {}) {
    JobResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

struct SummaryCase {
    const char* name;
    std::vector<JobResult> results;
    QString expected;
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, SaysHowManyFilesWentWhereAndWhichFailedWhy) {
    const SummaryCase& c = GetParam();
    std::vector<ConversionJob> jobs;
    for (size_t i = 0; i < c.results.size(); ++i) jobs.push_back(job_for("/videos/clip " + std::to_string(i + 1) + ".avi"));
    EXPECT_EQ(BatchSummaryText(jobs, c.results, "/home/ann/Videos").toStdString(), c.expected.toStdString());
}

const JobOutcome kDone = JobOutcome::Completed;
const JobOutcome kFailed = JobOutcome::Failed;

INSTANTIATE_TEST_SUITE_P(
    Texts, Summary,
    ::testing::Values(
        SummaryCase{"OneFile", {result(kDone)}, "1 file was converted into /home/ann/Videos"},
        SummaryCase{"AllFiles", {result(kDone), result(kDone), result(kDone)}, "3 files were converted into /home/ann/Videos"},
        SummaryCase{"SomeFailed",
                    {result(kDone), result(kFailed, "Unsupported codec\n"), result(kDone), result(kFailed)},
                    "2 of 4 files were converted into /home/ann/Videos\n\nThese files could not be converted:\n"
                    "\n/videos/clip 2.avi\nUnsupported codec\n\n/videos/clip 4.avi\nThe conversion of this file failed.\n"},
        SummaryCase{"TheOnlyFileFailed", {result(kFailed, "Disk full")},
                    "The file could not be converted.\n\nThis file could not be converted:\n\n/videos/clip 1.avi\nDisk full\n"},
        SummaryCase{"NoneConverted", {result(kFailed, "a"), result(kFailed, "b")},
                    "None of the 2 files could be converted.\n\nThese files could not be converted:\n"
                    "\n/videos/clip 1.avi\na\n\n/videos/clip 2.avi\nb\n"},
        // "Skip" for files already there: said, and no failure.
        SummaryCase{"SomeSkipped", {result(kDone), result(JobOutcome::Skipped), result(JobOutcome::Skipped)},
                    "1 of 3 files were converted into /home/ann/Videos\n\n"
                    "2 files were skipped: their phone files were already there."},
        SummaryCase{"AllSkipped", {result(JobOutcome::Skipped)},
                    "No file was converted into /home/ann/Videos\n\n1 file was skipped: its phone file was already there."},
        // Stopped by the user, who is leaving: nothing to tell.
        SummaryCase{"Stopped", {result(kDone), result(JobOutcome::Stopped), result(JobOutcome::NotRun)}, ""},
        SummaryCase{"NoJobs", {}, ""}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

class BatchEnd : public PagesWizard {
protected:
    void SetUp() override {
        PagesWizard::SetUp();
        platform::SetOpenPathHandler([this](const QString& path) {
            opened << path;
            return true;
        });
        platform::SetNotificationHandler([this](const QString& summary, const QString& body) { notifications << summary + "|" + body; });
        Start();
    }
    void TearDown() override {
        platform::SetOpenPathHandler({});
        platform::SetNotificationHandler({});
        PagesWizard::TearDown();
    }
    void ActivateWizard() {
        wizard.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.Window()));
    }

    QStringList opened;
    QStringList notifications;
};

TEST_F(BatchEnd, OneMessageOffersToOpenTheFolderTheFilesWentInto) {
    ActivateWizard();
    AddThroughDialog(Paths({fixture_clip("end one.avi", ClipSpec{}), fixture_clip("end two.mov", ClipSpec{.container = "mov"})}));
    const std::string folder = output.file("phone");
    answer_box = [](const platform::MessageBoxRequest& request) {
        return request.action.isEmpty() ? platform::IDOK : platform::IDACTION;
    };
    StartBatch(folder);
    ASSERT_TRUE(WaitForBatchEnd());

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "2 files were converted into " + folder);
    EXPECT_EQ(boxes[0].action, "&Open folder");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(opened, QStringList{QString::fromStdString(folder)});
    // The user was here to see it.
    EXPECT_TRUE(notifications.isEmpty());

    // OK leaves the folder closed.
    opened.clear();
    answer_box = {};
    wizard.Back();
    wizard.Next();
    ASSERT_TRUE(WaitForBatchEnd());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(BatchEnd, AUserInAnotherWindowIsToldByANotificationAsWell) {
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
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);

    // The worker keeps every job's log.
    EXPECT_TRUE(QFileInfo(conversion.RowLogPath(0)).isFile()) << conversion.RowLogPath(0).toStdString();

    // Results with a log for the failed row only.
    const std::string log = output.file("broken.log");
    std::ofstream(log) << "cvtr: Invalid data found when processing input\n";
    std::vector<ConversionJob> jobs{job_for(sources.file("broken.avi")), job_for(good)};
    std::vector<JobResult> results{result(kFailed, "Invalid data"), result(kDone)};
    results[0].log_path = log;
    boxes.clear();
    conversion.ShowBatchEnd(jobs, results);
    EXPECT_EQ(conversion.RowLogPath(0).toStdString(), log);
    EXPECT_EQ(conversion.RowLogPath(1), "");

    CellListCtrl* list = conversion.ConversionList();
    const auto double_click = [list](int row) {
        const QPoint centre = list->visualRect(list->model()->index(row, ConversionPage::kProgressColumn)).center();
        // A double-click comes after the press of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };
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

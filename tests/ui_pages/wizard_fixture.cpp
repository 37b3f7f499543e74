/*
 * Runs the real three-page wizard for the UI tests, pointing XDG_CONFIG_HOME at a temporary
 * profile. Message boxes, open-file and folder dialogs are routed to handlers that record each
 * request in the fixture and answer from its fields. Tests call Start to show the wizard, then
 * drive it with helpers that press Add, move between pages and wait for a batch; Buttons gives the
 * enabled state of Back, Next and Finish. CellHistory follows a list's itemChanged signal and
 * keeps, for each row, the successive distinct states of its Progress column.
 */
#include "wizard_fixture.h"

#include <QPushButton>
#include <QTest>

#include <fstream>

#include "cell_list_ctrl.h"
#include "history_combo.h"

namespace {

// Long enough for a slow shared machine; only a hang reaches it.
constexpr int kBatchTimeLimitMs = 240000;

}  // namespace

CellHistory::CellHistory(CellListCtrl* list) : list_(list) {
    // The history is seeded with each existing row's state before connecting, so the first change
    // is compared against it.
    for (int row = 0; row < list->GetItemCount(); ++row) Record(row, ConversionPage::kProgressColumn);
    connection_ = QObject::connect(list, &QTableWidget::itemChanged, list,
                                   [this](QTableWidgetItem* item) { Record(item->row(), item->column()); });
}

// Disconnecting here keeps the lambda, which captures this, from running after the object is gone.
CellHistory::~CellHistory() { QObject::disconnect(connection_); }

std::vector<std::string> CellHistory::Row(int row) const {
    // A row never recorded gives an empty vector.
    return row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : std::vector<std::string>();
}

void CellHistory::Record(int row, int column) {
    // Only the Progress column is tracked, and a negative row, as item->row() gives for an item
    // outside a table, is ignored.
    if (column != ConversionPage::kProgressColumn || row < 0) return;
    const int percent = list_->GetCellProgress(row, column);
    // A cell with a bar (percent 0 or more) records as "bar", otherwise as its text.
    const std::string state = percent >= 0 ? "bar" : list_->GetCellText(row, column).toStdString();
    if (percent >= 0) {
        max_percent_ = std::max(max_percent_, percent);
        // The callback fires once, on the first percent above zero.
        if (percent > 0 && !saw_above_zero_) {
            saw_above_zero_ = true;
            if (on_first_progress) on_first_progress();
        }
    }
    if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
    std::vector<std::string>& states = rows_[static_cast<size_t>(row)];
    // Equal consecutive states are stored once, so a bar at 0, 40 and 90 percent becomes a single
    // "bar".
    if (states.empty() || states.back() != state) states.push_back(state);
}

void PagesWizard::SetUp() {
    // The old value is kept for TearDown to restore.
    saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(profile_folder.path()));
    // The videos folder, where the output folder points on a first start, lies in the test's own
    // output folder.
    std::ofstream(profile_folder.file("user-dirs.dirs")) << "XDG_VIDEOS_DIR=\"" << VideosFolder() << "\"\n";
    platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        // Each box is recorded; answer_box, when set, picks the reply, and otherwise the reply is
        // IDOK.
        return answer_box ? answer_box(request) : platform::IDOK;
    });
    platform::SetOpenFileHandler([this](const platform::OpenFileRequest& request) {
        open_requests.push_back(request);
        return open_answer;
    });
    platform::SetFolderHandler([this](QWidget*, const QString& start_folder) {
        ++folder_dialogs;
        folder_starts.push_back(start_folder);
        return folder_answer;
    });
    wizard.AddPage(source, 136);
    wizard.AddPage(settings, 137);
    wizard.AddPage(conversion, 138);
}

void PagesWizard::TearDown() {
    // The window goes first, while the handlers still point at this fixture.
    wizard.DestroyWindow();
    platform::SetMessageBoxHandler({});
    platform::SetOpenFileHandler({});
    platform::SetFolderHandler({});
    qputenv("XDG_CONFIG_HOME", saved_config_home_);
}

void PagesWizard::Start() {
    ASSERT_TRUE(wizard.Create(nullptr));
    wizard.Window()->show();
}

std::string PagesWizard::VideosFolder() const { return output.file("Videos"); }

std::string PagesWizard::Buttons() const {
    std::string states;
    for (int id : {WizardDialog::kBackId, WizardDialog::kNextId, WizardDialog::kFinishId}) {
        states += wizard.IsControlEnabled(id) ? '1' : '0';
    }
    return states;
}

void PagesWizard::AddThroughDialog(const QStringList& paths) {
    open_answer = paths;
    source.Control<QPushButton>(SourceFilesPage::kAddId)->click();
}

void PagesWizard::StartBatch(const std::string& folder) {
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    ConvertInto(folder);
}

void PagesWizard::ConvertInto(const std::string& folder) {
    settings.FolderBox()->setEditText(QString::fromStdString(folder));
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &conversion);
}

bool PagesWizard::WaitForBatchEnd() {
    // qWaitFor processes events while it polls, so the batch's work on the UI thread keeps running
    // during the wait.
    return QTest::qWaitFor([this] { return !conversion.IsBatchRunning(); }, kBatchTimeLimitMs);
}

QString PagesWizard::ProgressText(int row) const {
    return conversion.ConversionList()->GetCellText(row, ConversionPage::kProgressColumn);
}

QStringList Paths(const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths) list << QString::fromStdString(path);
    return list;
}

// `quillmere FILE...`: the files named on the command line are in the list when the wizard comes
// up, added as "&Add" adds them.
#include <QTimer>

#include "cell_list_ctrl.h"
#include "fixtures.h"
#include "scoped_config_home.h"
#include "wizard_app.h"
#include "wizard_fixture.h"

namespace {

TEST(StartFiles, AreTheArgumentsThatAreNoOptions) {
    const struct {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{}, {}},
        {{"clip.avi"}, {"clip.avi"}},
        {{"a.avi", "/videos/b c.mov"}, {"a.avi", "/videos/b c.mov"}},
        {{"--verbose", "a.avi", "-x"}, {"a.avi"}},
        {{"a.avi", "--", "-odd name.avi", "--"}, {"a.avi", "-odd name.avi", "--"}},
    };
    for (const auto& c : cases) EXPECT_EQ(start_files(c.arguments), c.files) << c.arguments.join(' ').toStdString();
}

// The program's own start routine with files: probed and listed, an unreadable one named.
TEST(StartFiles, OpenTheWizardWithTheFilesListed) {
    TempDir profile;
    const ScopedConfigHome config_home(profile.path());
    const std::string clip = fixture_clip("started with.avi", ClipSpec{});
    const std::string mov = fixture_clip("started with.mov", ClipSpec{.container = "mov"});
    write_random_file(profile.file("noise.avi"), 5000);
    std::vector<QString> messages;
    platform::SetMessageBoxHandler([&messages](const platform::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return platform::IDOK;
    });

    QStringList listed;
    std::string buttons;
    run_wizard(Paths({clip, profile.file("noise.avi"), mov}), [&](WizardDialog& wizard) {
        // Runs after the files were added: queued behind them.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                auto* source = dynamic_cast<SourceFilesPage*>(wizard.PageAt(0));
                for (int row = 0; row < source->FileList()->GetItemCount(); ++row) {
                    listed << source->FileList()->GetCellText(row, SourceFilesPage::kNameColumn);
                }
                buttons = wizard.IsControlEnabled(WizardDialog::kNextId) ? "next on" : "next off";
                wizard.Cancel();
            });
        });
    });

    platform::SetMessageBoxHandler({});
    EXPECT_EQ(listed, Paths({clip, mov}));
    EXPECT_EQ(buttons, "next on");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(profile.file("noise.avi")))) << messages[0].toStdString();
}

}  // namespace

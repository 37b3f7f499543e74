// The output-folder history: loading, saving and completion against a profile in a temporary folder.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "history_combo.h"
#include "profile.h"

namespace {

const QString kSection = "Settings";
const QString kPrefix = "OutputPathHistoryCombo";

// For example, Key(3) gives "OutputPathHistoryCombo3".
QString Key(int position) { return kPrefix + QString::number(position); }

// Each test points XDG_CONFIG_HOME at its own temporary folder, so the profile starts empty, and
// TearDown puts back the value saved here.
class HistoryCombo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        saved_config = qgetenv("XDG_CONFIG_HOME");
        // platform::ProfilePath follows this variable, as the first test checks, so every profile
        // read or write in a test lands in the temporary folder.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_config); }

    // Only the listed positions are written. A map such as {0, 1, 3} therefore leaves key 2
    // absent, which is how the tests build gaps.
    void Store(const std::map<int, QString>& entries) {
        for (const auto& [position, value] : entries) platform::WriteProfileString(kSection, Key(position), value);
    }

    // The stored entry keys 0 .. 11, "" where missing.
    QStringList Stored() const {
        QStringList values;
        // Twelve positions are read, two past the ten the combo keeps, so a test can see that
        // nothing was written beyond the tenth.
        for (int position = 0; position < 12; ++position) values << platform::GetProfileString(kSection, Key(position));
        return values;
    }

    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
        return entries;
    }

    // Load reads the profile again on every call, so a test can change the profile and call it
    // again.
    void Load() { combo.LoadHistory(kSection, kPrefix); }

    QTemporaryDir config;
    QByteArray saved_config;
    CHistoryCombo combo;
};

TEST_F(HistoryCombo, ProfileLivesInTheConfigFolderUnderTheProgramName) {
    EXPECT_EQ(platform::ProfilePath(), config.path() + "/ui_shell_tests.INI");
}

TEST_F(HistoryCombo, FolderNamesComeBackFromTheProfileAsTheyWere) {
    // The names carry commas, equals signs, semicolons, hashes, an at-sign, quotes, a backslash,
    // brackets and non-ASCII letters, all of which a profile file could misread.
    const QStringList folders = {"/v/Vidéos, été 2026", "/v/a=b;c#d", "/v/@home", "/v/say \"hi\"", "/v/back\\slash",
                                 "/v/[Settings]"};
    // Each round saves one more folder at the top, so after six rounds the history is newest
    // first, hence the reversal below.
    for (const QString& folder : folders) {
        combo.LoadHistory(kSection, kPrefix);
        combo.setEditText(folder);
        combo.SaveHistory();
    }
    CHistoryCombo reloaded;
    reloaded.LoadHistory(kSection, kPrefix);
    QStringList expected = folders;
    std::reverse(expected.begin(), expected.end());
    QStringList entries;
    for (int i = 0; i < reloaded.count(); ++i) entries << reloaded.itemText(i);
    EXPECT_EQ(entries, expected);
    // The current text is the last saved folder, read back from the bare prefix key.
    EXPECT_EQ(reloaded.currentText(), folders.back());
}

TEST_F(HistoryCombo, FirstRunLoadsNothing) {
    Load();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentText(), "");
}

TEST_F(HistoryCombo, LoadStopsAtTheFirstMissingOrEmptyEntry) {
    // Positions 0 and 1 load, position 2 is missing, so /v/d at position 3 is never reached.
    Store({{0, "/v/a"}, {1, "/v/b"}, {3, "/v/d"}});
    Load();
    EXPECT_EQ(Entries(), (QStringList{"/v/a", "/v/b"}));

    // An empty value at position 1 stops the load there as well, leaving only /v/a.
    Store({{1, ""}});
    Load();
    EXPECT_EQ(Entries(), (QStringList{"/v/a"}));
}

TEST_F(HistoryCombo, CurrentTextSelectsItsEntryOrFillsTheEditField) {
    Store({{0, "/v/a"}, {1, "/v/b"}});
    // The current text matches the second entry, so that entry is selected rather than added
    // again.
    platform::WriteProfileString(kSection, kPrefix, "/v/b");
    Load();
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.currentText(), "/v/b");

    // A current text with no matching entry only fills the edit field, so the count stays at 2.
    platform::WriteProfileString(kSection, kPrefix, "/v/elsewhere");
    Load();
    EXPECT_EQ(combo.currentText(), "/v/elsewhere");
    EXPECT_EQ(combo.count(), 2);
}

TEST_F(HistoryCombo, SavingWithAGapWritesUpToTheGapAndSweepsOnlyPastTheNewEnd) {
    // Empty box: positions 0 and 1 are written, 2 is missing, so 3 stays.
    Store({{0, "/v/a"}, {1, "/v/b"}, {3, "/v/d"}});
    Load();
    combo.SaveHistory();
    // The empty edit text was not added as an entry, and positions 0 and 1 were rewritten
    // unchanged.
    EXPECT_EQ(Stored().mid(0, 4), (QStringList{"/v/a", "/v/b", "", "/v/d"}));
    EXPECT_EQ(platform::GetProfileString(kSection, kPrefix), "");

    // A new folder: positions 0 to 2 are written and 3 is deleted.
    Load();
    combo.setEditText("/v/new");
    combo.SaveHistory();
    // After the save the three entries occupy 0 to 2, and the sweep clears only what lies past the
    // new end.
    EXPECT_EQ(Stored().mid(0, 4), (QStringList{"/v/new", "/v/a", "/v/b", ""}));
    EXPECT_EQ(platform::GetProfileString(kSection, kPrefix), "/v/new");
}

TEST_F(HistoryCombo, SavedTextIsTrimmedAndAnEarlierEqualEntryMovesToTheTop) {
    Store({{0, "/v/0"}, {1, "/v/1"}, {2, "/v/2"}, {3, "/v/3"}, {4, "/v/4"}});
    Load();
    // The text trims to "/v/3". The old position-3 entry is removed, and /v/0 to /v/2 shift down
    // one place, so five entries remain and position 5 stays empty.
    combo.setEditText("  /v/3  ");
    combo.SaveHistory();
    EXPECT_EQ(Stored().mid(0, 6), (QStringList{"/v/3", "/v/0", "/v/1", "/v/2", "/v/4", ""}));
    EXPECT_EQ(combo.currentText(), "/v/3");
    EXPECT_EQ(combo.currentIndex(), 0);

    combo.setEditText("   ");
    combo.SaveHistory();
    EXPECT_EQ(Stored().mid(0, 6), (QStringList{"/v/3", "/v/0", "/v/1", "/v/2", "/v/4", ""}))
        << "a text of spaces adds no empty entry, which would hide the whole history";
}

TEST_F(HistoryCombo, AFullHistoryDropsItsOldestEntry) {
    std::map<int, QString> ten;
    // This fills positions 0 to 9 with "/v/0" to "/v/9", the full history.
    for (int position = 0; position < 10; ++position) ten[position] = QString("/v/%1").arg(position);
    Store(ten);
    Load();
    ASSERT_EQ(combo.count(), 10);
    combo.setEditText("/v/new");
    combo.SaveHistory();
    QStringList expected{"/v/new"};
    // The new folder pushes every entry down one place and "/v/9" falls off, while positions 10
    // and 11 stay empty.
    for (int position = 0; position < 9; ++position) expected << QString("/v/%1").arg(position);
    expected << "" << "";
    EXPECT_EQ(Stored(), expected) << "no key past the tenth is written";
    EXPECT_EQ(combo.count(), 10);
}

TEST_F(HistoryCombo, TypingCompletesFromTheHistoryExceptAfterDeleting) {
    Store({{0, "/home/ann/Clips"}, {1, "/home/ann/Phone"}});
    Load();
    combo.show();
    QLineEdit* edit = combo.lineEdit();
    edit->setFocus();

    // "/home/ann/P" matches only "/home/ann/Phone". The completed tail "hone" is left selected, so
    // the next key replaces it.
    QTest::keyClicks(edit, "/home/ann/P");
    EXPECT_EQ(edit->text(), "/home/ann/Phone");
    EXPECT_EQ(edit->selectedText(), "hone");

    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), "/home/ann/Px") << "typing replaces the completed part; nothing matches";

    // The backspace removes the typed x and leaves no selection.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "/home/ann/P") << "deleting does not complete again";
    EXPECT_FALSE(edit->hasSelectedText());

    edit->clear();
    // A lower-case c does not match "Clips".
    QTest::keyClicks(edit, "/home/ann/c");
    EXPECT_EQ(edit->text(), "/home/ann/c") << "letter case counts in file names";
}

}  // namespace

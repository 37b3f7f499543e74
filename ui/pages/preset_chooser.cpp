/*
 * Drives the page's preset list and its Save, Rename and Delete buttons. presets_ holds the
 * built-in presets followed by the user's, list position n stands for presets_[n - 1], and
 * position 0 is "No preset". Choosing an item pushes its settings into the page's controls through
 * show_, and Refresh compares the controls, read through shown_, with the chosen preset to mark it
 * "(modified)". Each change to the user's presets loads them from the profile, writes them back,
 * refills the list with Fill and stores the chosen name with Remember.
 */
#include "preset_chooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QPushButton>

#include <algorithm>

#include "message_box.h"
#include "user_presets.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("PresetChooser", text); }

// The built-in presets' names, listed here so that the translation tools find them; a test checks
// that every language translates each name the preset table has.
[[maybe_unused]] constexpr const char* kBuiltInPresetNames[] = {
    QT_TRANSLATE_NOOP("Presets", "Feature phone: 3GP 176 x 144"),
    QT_TRANSLATE_NOOP("Presets", "Feature phone: 3GP 320 x 240"),
    QT_TRANSLATE_NOOP("Presets", "Old 3G phone (CDMA): 3GPP2"),
    QT_TRANSLATE_NOOP("Presets", "Smartphone: MP4 720p"),
    QT_TRANSLATE_NOOP("Presets", "Smartphone: MP4 480p (small files)"),
    QT_TRANSLATE_NOOP("Presets", "Messenger: MP4 under 16 MB"),
    QT_TRANSLATE_NOOP("Presets", "E-mail: MP4 under 25 MB"),
    QT_TRANSLATE_NOOP("Presets", "Chat: MP4 under 10 MB"),
    QT_TRANSLATE_NOOP("Presets", "Picture message: 3GP under 300 KB"),
};

// A built-in's name as the list shows it; the batch mode and the profile know it untranslated.
QString shown_name(const Preset& preset) {
    const QString name = QString::fromStdString(preset.name);
    // Only built-ins go through the translation; the user's names are shown as saved, and
    // preset.name itself stays untranslated so that matching by name works in every language.
    return preset.built_in ? QCoreApplication::translate("Presets", preset.name.c_str()) : name;
}

std::optional<QString> ask_with_dialog(QWidget* window, const QString& title, const QString& prompt,
                                       const QString& proposed) {
    bool ok = false;
    // ok stays false when the dialog is cancelled, which becomes nullopt; an accepted blank text
    // is still returned and is dropped by the callers.
    const QString name = QInputDialog::getText(window, title, prompt, QLineEdit::Normal, proposed, &ok);
    if (!ok) return std::nullopt;
    return name;
}

}  // namespace

PresetChooser::PresetChooser(QWidget* window, Controls controls, ShownSettings shown, ShowSettings show)
    : window_(window), controls_(controls), shown_(std::move(shown)), show_(std::move(show)) {
    // The default prompt; SetNamePrompt can replace it.
    ask_name_ = [this](const QString& title, const QString& prompt, const QString& proposed) {
        return ask_with_dialog(window_, title, prompt, proposed);
    };
    if (controls_.list) {
        controls_.list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The connections use window_ as context, so they end with the window; their lambdas reach
        // this chooser, which must therefore live at least as long as the window. activated fires
        // only on a user's choice, not on setCurrentIndex.
        QObject::connect(controls_.list, &QComboBox::activated, window_, [this](int position) { Choose(position); });
    }
    if (controls_.save) QObject::connect(controls_.save, &QPushButton::clicked, window_, [this] { SaveAs(); });
    if (controls_.rename) QObject::connect(controls_.rename, &QPushButton::clicked, window_, [this] { Rename(); });
    if (controls_.remove) QObject::connect(controls_.remove, &QPushButton::clicked, window_, [this] { Delete(); });
}

const Preset* PresetChooser::Chosen() const {
    // A missing list counts as position 0, "No preset".
    const int position = controls_.list ? controls_.list->currentIndex() : 0;
    // Positions outside 1..size, including -1 for an empty list, give null; position 3 gives
    // presets_[2]. The pointer is into presets_ and no longer holds after the next Fill.
    if (position < 1 || position > static_cast<int>(presets_.size())) return nullptr;
    return &presets_[static_cast<size_t>(position - 1)];
}

void PresetChooser::Load() { Fill(RememberedPresetName()); }

void PresetChooser::Fill(const QString& select_name) {
    // The list is rebuilt from scratch, so any "(modified)" mark is gone until the Refresh below
    // sets it again.
    presets_ = all_presets(LoadUserPresets());
    if (!controls_.list) return;
    const QSignalBlocker quiet(controls_.list);
    controls_.list->clear();
    controls_.list->addItem(tr("No preset"));
    int selected = 0;
    for (size_t i = 0; i < presets_.size(); ++i) {
        controls_.list->addItem(shown_name(presets_[i]));
        // Names compare exactly and case-sensitively; with several matches the last wins, and with
        // none "No preset" stays selected.
        if (QString::fromStdString(presets_[i].name) == select_name) selected = static_cast<int>(i) + 1;
    }
    controls_.list->setCurrentIndex(selected);
    Refresh();
}

void PresetChooser::Refresh() {
    // showing_ is set only while Choose puts a preset's settings into the controls, so a call made
    // then, with the settings only partly applied, is ignored; Choose calls Refresh itself
    // afterwards.
    if (showing_) return;
    const Preset* chosen = Chosen();
    // "No preset" is never modified.
    modified_ = chosen && !matches_preset(shown_(), chosen->settings);
    if (controls_.list && chosen) {
        const QString text = shown_name(*chosen);
        controls_.list->setItemText(controls_.list->currentIndex(), modified_ ? tr("%1 (modified)").arg(text) : text);
    }
    // Built-ins can be neither renamed nor removed, so both buttons are enabled only for the
    // user's own.
    const bool own = chosen && !chosen->built_in;
    if (controls_.rename) controls_.rename->setEnabled(own);
    if (controls_.remove) controls_.remove->setEnabled(own);
}

void PresetChooser::Remember() const {
    const Preset* chosen = Chosen();
    SaveRememberedPresetName(chosen ? QString::fromStdString(chosen->name) : QString());
}

void PresetChooser::Choose(int list_position) {
    // Only the chosen item may read "(modified)".
    for (size_t i = 0; i < presets_.size() && controls_.list; ++i)
        controls_.list->setItemText(static_cast<int>(i) + 1, shown_name(presets_[i]));
    // Position 0 applies no settings; the Refresh below then clears modified_ and disables Rename
    // and Remove.
    if (controls_.list) controls_.list->setCurrentIndex(list_position);
    if (const Preset* chosen = Chosen()) {
        // showing_ brackets only the show_ call, which is where the controls change.
        showing_ = true;
        show_(with_preset(shown_(), chosen->settings));
        showing_ = false;
    }
    Refresh();
}

void PresetChooser::Tell(const QString& text) const {
    platform::MessageBox(window_, text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool PresetChooser::NameTaken(const QString& name, const Preset* except) const {
    return std::any_of(presets_.begin(), presets_.end(), [&](const Preset& preset) {
        // Compares case-insensitively against every preset, built-in or own, skipping the one at
        // address except, so a preset may take a new spelling of its own name.
        return &preset != except && QString::fromStdString(preset.name).compare(name, Qt::CaseInsensitive) == 0;
    });
}

void PresetChooser::SaveAs() {
    const Preset* chosen = Chosen();
    // Only the user's own preset's name is proposed, since saving over a built-in is refused.
    const QString proposed = chosen && !chosen->built_in ? QString::fromStdString(chosen->name) : QString();
    const std::optional<QString> answer = ask_name_(tr("Save as preset"), tr("Name of the preset:"), proposed);
    if (!answer) return;
    // simplified trims and collapses inner whitespace, so "  My  phone " becomes "My phone"; a
    // blank answer is dropped.
    const QString name = answer->simplified();
    if (name.isEmpty()) return;
    std::vector<Preset> own = LoadUserPresets();
    const auto same = std::find_if(own.begin(), own.end(), [&](const Preset& p) {
        return QString::fromStdString(p.name).compare(name, Qt::CaseInsensitive) == 0;
    });
    // With no own preset of that name, a clash in presets_ can only be with a built-in.
    if (same == own.end() && NameTaken(name, nullptr)) {
        Tell(tr("\"%1\" is a built-in preset, which cannot be changed. Please choose another name.").arg(name));
        return;
    }
    // Built on default ConversionSettings rather than on the chosen preset's settings.
    const ConversionSettings settings = with_preset(ConversionSettings{}, shown_());
    // Saving under the name of one of the user's own replaces it.
    const QString saved_name = same != own.end() ? QString::fromStdString(same->name) : name;
    // Keeps the stored spelling: saving "my phone" over "My Phone" replaces its settings and still
    // selects "My Phone".
    if (same != own.end()) {
        same->settings = settings;
    } else {
        own.push_back({name.toStdString(), settings, false});
    }
    SaveUserPresets(own);
    // Fill reloads presets_ from the profile, so the list shows what was just written.
    Fill(saved_name);
    Remember();
}

void PresetChooser::Rename() {
    const Preset* chosen = Chosen();
    if (!chosen || chosen->built_in) return;
    const QString old_name = QString::fromStdString(chosen->name);
    const std::optional<QString> answer = ask_name_(tr("Rename preset"), tr("New name of the preset:"), old_name);
    if (!answer) return;
    const QString name = answer->simplified();
    // An unchanged name does nothing; a change of case alone goes on, as NameTaken skips the
    // chosen preset.
    if (name.isEmpty() || name == old_name) return;
    if (NameTaken(name, chosen)) {
        Tell(tr("There is already a preset named \"%1\". Please choose another name.").arg(name));
        return;
    }
    std::vector<Preset> own = LoadUserPresets();
    // Every own preset whose name equals the old name exactly is renamed.
    for (Preset& preset : own)
        if (QString::fromStdString(preset.name) == old_name) preset.name = name.toStdString();
    SaveUserPresets(own);
    Fill(name);
    Remember();
}

void PresetChooser::Delete() {
    const Preset* chosen = Chosen();
    if (!chosen || chosen->built_in) return;
    const std::string name = chosen->name;
    std::vector<Preset> own = LoadUserPresets();
    // Removes each own preset named exactly like the chosen one.
    own.erase(std::remove_if(own.begin(), own.end(), [&](const Preset& p) { return p.name == name; }), own.end());
    SaveUserPresets(own);
    // An empty name selects "No preset", and Remember then stores an empty name.
    Fill(QString());
    Remember();
}

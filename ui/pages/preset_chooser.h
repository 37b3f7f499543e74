// The settings page's "Preset:" list and its buttons: choosing a preset sets every control, a
// control changed since shows the preset as "(modified)", and the user's own presets are saved,
// renamed and deleted in the profile (the built-ins stay as they are).
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "planning/presets.h"

class QComboBox;
class QPushButton;
class QWidget;

class PresetChooser {
public:
    struct Controls {
        QComboBox* list = nullptr;
        QPushButton* save = nullptr;
        QPushButton* rename = nullptr;
        QPushButton* remove = nullptr;
    };
    // The page's choices as its controls show them, and the way to show others.
    using ShownSettings = std::function<ConversionSettings()>;
    using ShowSettings = std::function<void(const ConversionSettings&)>;
    // Asks for a preset's name (title, prompt, proposed name); nothing when the user cancels.
    using AskName = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;

    PresetChooser(QWidget* window, Controls controls, ShownSettings shown, ShowSettings show);

    // Replaces the name prompt (a text input dialog by default).
    void SetNamePrompt(AskName ask) { ask_name_ = std::move(ask); }

    // Fills the list from the built-ins and the profile and selects the preset last chosen.
    void Load();
    // Marks the chosen preset "(modified)" when the controls no longer hold its settings.
    void Refresh();
    // Keeps the chosen preset's name in the profile for the next start.
    void Remember() const;

    // The chosen preset, or nothing for "No preset".
    const Preset* Chosen() const;
    bool Modified() const { return modified_; }

    void Choose(int list_position);
    void SaveAs();
    void Rename();
    void Delete();

private:
    void Fill(const QString& select_name);
    void Tell(const QString& text) const;
    bool NameTaken(const QString& name, const Preset* except) const;

    QWidget* window_;
    Controls controls_;
    ShownSettings shown_;
    ShowSettings show_;
    AskName ask_name_;
    std::vector<Preset> presets_;  // built-ins, then the user's; list position = index + 1
    bool modified_ = false;
    bool showing_ = false;  // a preset's settings are being put into the controls
};

// Every window of the program laid out from its template: controls stay inside the window, do not
// cover each other, and show their whole text. CTest runs these cases again with a small and a
// large font resolution, where fixed-size parts (the banner, the styles' combo boxes) no longer
// scale with the dialog units.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion_page.h"
#include "dialog.h"
#include "dialog_templates.h"
#include "settings_page.h"
#include "source_files_page.h"

namespace {

using platform::ControlKind;

// Frames and group boxes surround other controls by design.
bool is_container(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::WhiteFrame || kind == ControlKind::EtchedLine;
}

QString without_mnemonic(QString text) { return text.remove(QLatin1Char('&')); }

struct Placed {
    std::string name;
    QRect rect;
};

std::string describe(const platform::ControlTemplate& control, int index) {
    return "control " + std::to_string(index) + " (" + std::to_string(control.id) + " \"" +
           control.text.toStdString() + "\")";
}

// The controls of a created dialog in template order, each with the widget that shows it.
std::vector<std::pair<const platform::ControlTemplate*, QWidget*>> placed_controls(const platform::Dialog& dialog) {
    std::vector<std::pair<const platform::ControlTemplate*, QWidget*>> controls;
    const QList<QWidget*> widgets = dialog.Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    size_t next = 0;
    for (const platform::ControlTemplate& control : dialog.Template().controls) {
        if (next < static_cast<size_t>(widgets.size())) controls.emplace_back(&control, widgets[static_cast<qsizetype>(next++)]);
    }
    return controls;
}

void expect_tidy_layout(const platform::Dialog& dialog) {
    SCOPED_TRACE("template " + std::to_string(dialog.TemplateId()));
    const QRect window(QPoint(0, 0), dialog.Window()->size());
    std::vector<Placed> solid;
    int index = 0;
    for (const auto& [control, widget] : placed_controls(dialog)) {
        const std::string name = describe(*control, index++);
        const QRect rect = widget->geometry();
        // The etched line's template runs one unit past the window's edge.
        if (control->kind != ControlKind::EtchedLine) {
            EXPECT_TRUE(window.contains(rect)) << name << " leaves the window";
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && control->kind == ControlKind::Text) {
            EXPECT_GE(rect.width(), label->fontMetrics().horizontalAdvance(without_mnemonic(label->text()))) << name << " is cut off";
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_GT(rect.width(), button->fontMetrics().horizontalAdvance(without_mnemonic(button->text()))) << name << " is cut off";
        } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
            for (int item = 0; item < combo->count(); ++item) {
                EXPECT_LT(combo->fontMetrics().horizontalAdvance(combo->itemText(item)), rect.width()) << name;
            }
        }
        if (!is_container(control->kind)) solid.push_back({name, rect});
    }
    for (size_t a = 0; a < solid.size(); ++a) {
        for (size_t b = a + 1; b < solid.size(); ++b) {
            EXPECT_FALSE(solid[a].rect.intersects(solid[b].rect)) << solid[a].name << " covers " << solid[b].name;
        }
    }
}

TEST(Layout, WindowsFromTheirTemplatesKeepTheirControlsApartAndWhole) {
    platform::Dialog wizard(dialog_template(131));
    platform::Dialog about(dialog_template(140));
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    for (platform::Dialog* dialog : std::vector<platform::Dialog*>{&wizard, &about, &source, &settings, &conversion}) {
        ASSERT_TRUE(dialog->Create(nullptr));
        expect_tidy_layout(*dialog);
        dialog->DestroyWindow();
    }
}

}  // namespace

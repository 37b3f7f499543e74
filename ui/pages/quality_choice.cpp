/*
 * Adds quality steps to the video bit-rate box, and reads and sets them. Each added item carries
 * its step's factor under a private data role; bit-rate items carry nothing there, so a factor of
 * 0 read from the current item means a rate is shown and a positive one means a quality step.
 */
#include "quality_choice.h"

#include <QComboBox>
#include <QCoreApplication>

#include <cstdlib>

#include "planning/video_quality.h"

namespace {

// The names of quality_levels(), for the translations.
[[maybe_unused]] constexpr const char* kLevelNames[] = {
    QT_TRANSLATE_NOOP("QualityLevels", "Compact"),
    QT_TRANSLATE_NOOP("QualityLevels", "Standard"),
    QT_TRANSLATE_NOOP("QualityLevels", "High"),
    QT_TRANSLATE_NOOP("QualityLevels", "Very high"),
};

// The quality items hold their factor as item data; the rates hold none.
constexpr int kFactorRole = Qt::UserRole + 1;

}  // namespace

void AppendQualityLevels(QComboBox* rates) {
    if (!rates) return;
    const QSignalBlocker quiet(rates);
    for (const QualityLevel& level : quality_levels()) {
        rates->addItem(QCoreApplication::translate("SettingsPage", "Quality: %1")
                           .arg(QCoreApplication::translate("QualityLevels", level.name)));
        // The item just added is the last one, at count() - 1.
        rates->setItemData(rates->count() - 1, level.factor, kFactorRole);
    }
}

int ShownQualityFactor(const QComboBox* rates) {
    // A rate item has no value under kFactorRole, and an empty QVariant reads as 0; a null box
    // also gives 0.
    return rates ? rates->currentData(kFactorRole).toInt() : 0;
}

void SelectQualityFactor(QComboBox* rates, int factor) {
    // Factors of 0 or less stand for a bit rate, so the box is left alone.
    if (!rates || factor <= 0) return;
    int nearest = -1;
    for (int position = 0; position < rates->count(); ++position) {
        const int item = rates->itemData(position, kFactorRole).toInt();
        // Strict < keeps the earlier item on a tie: were steps at 20 and 24, factor 22 would pick
        // 20. Rate items, reading 0, are never candidates.
        if (item > 0 && (nearest < 0 || std::abs(item - factor) < std::abs(rates->itemData(nearest, kFactorRole).toInt() - factor)))
            nearest = position;
    }
    // Nothing changes when the box holds no quality items.
    if (nearest >= 0) rates->setCurrentIndex(nearest);
}

QString BitRateUnit(const QComboBox* rates) {
    return ShownQualityFactor(rates) > 0 ? QString() : QCoreApplication::translate("DialogTemplate", "Kbps");
}

QString QualityChoiceTip() {
    return QCoreApplication::translate("SettingsPage",
                                       "A bit rate gives every second of the video the same number of bits. "
                                       "Quality gives every picture the same quality instead: still scenes make "
                                       "small files, busy ones get the bits they need, and no file goes beyond "
                                       "what the phone can play.");
}

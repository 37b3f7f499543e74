// MP4's quality steps as items of the settings page's video bit-rate list: after the rates come
// "Quality: Compact", "Quality: Standard" and so on, so that one list chooses both how the video
// is coded and how much of it.
#pragma once

#include <QString>

class QComboBox;

// Appends one item per step of quality_levels() to the bit-rate list.
void AppendQualityLevels(QComboBox* rates);

// The factor of the quality item the list shows, or 0 when it shows a bit rate.
int ShownQualityFactor(const QComboBox* rates);

// Shows the quality item of `factor`; a factor of no step shows the nearest step.
void SelectQualityFactor(QComboBox* rates, int factor);

// What the list's item says about the unit beside it: "Kbps" for a rate, nothing for a quality.
QString BitRateUnit(const QComboBox* rates);

// Explains the quality items, for the list's tool tip.
QString QualityChoiceTip();

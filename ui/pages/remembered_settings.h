// The settings page's choices as the profile keeps them from one run to the next, in section
// "Settings": every list choice by its item text (so that a list whose order changes between
// versions still restores the right item), the volume and the number of files converted at once
// as numbers. The output folder keeps its own history (CHistoryCombo).
#pragma once

#include <QString>

#include "planning/conversion_settings.h"

// Profile keys of the choices, in the order they are restored: the file format first (it decides
// the other lists), then the audio format (it refills the audio lists), then the rest.
inline constexpr const char* kFileFormatKey = "FileFormat";
inline constexpr const char* kAudioFormatKey = "AudioFormat";
inline constexpr const char* kSampleRateKey = "SampleRate";
inline constexpr const char* kAudioBitRateKey = "AudioBitRate";
inline constexpr const char* kChannelsKey = "Channels";
inline constexpr const char* kVolumeKey = "Volume";
inline constexpr const char* kPictureSizeKey = "PictureSize";
inline constexpr const char* kFrameRateKey = "FrameRate";
inline constexpr const char* kVideoBitRateKey = "VideoBitRate";
inline constexpr const char* kZoomModeKey = "ZoomMode";
inline constexpr const char* kOrientationKey = "Orientation";
inline constexpr const char* kExistingFilesKey = "ExistingFiles";
inline constexpr const char* kBlackBarCropKey = "CropBlackBars";
inline constexpr const char* kSimultaneousJobsKey = "SimultaneousJobs";
inline constexpr const char* kMaxSizeKey = "MaxSize";  // "No limit", "300 KB", "3.5 MB", ...

// The remembered choices over the defaults (the size limit by its text, which may be typed): a missing key, or a stored text that is not an item
// of its list as the earlier choices fill it, keeps the default. The output folder stays empty.
ConversionSettings LoadRememberedSettings();
// Stores every choice but the output folder.
void SaveRememberedSettings(const ConversionSettings& settings);

// How many files a batch converts at once: 1 up to MaxSimultaneousJobs(); missing, 0 or out of
// range stored values give MaxSimultaneousJobs().
int RememberedSimultaneousJobs();
void SaveSimultaneousJobs(int jobs);
// The number of processor cores this process may use.
int MaxSimultaneousJobs();

// The output folder of a first start: the user's videos folder (XDG "VIDEOS", else ~/Videos).
QString DefaultOutputFolder();

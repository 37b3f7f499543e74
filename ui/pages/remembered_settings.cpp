/*
 * Restores and stores the settings page's choices in the profile section "Settings". Each list
 * choice is an entry in one table that says which list it is picked from, what text is stored and
 * how a found position is applied. Loading walks that table in order, so each list is looked up in
 * settings that already hold the file format and audio format restored before it. Numbers are
 * range-checked on reading and otherwise left at their defaults. Saving writes every table entry
 * back, then the numbers and texts.
 */
#include "remembered_settings.h"

#include <QDir>
#include <QStandardPaths>

#include <functional>
#include <optional>
#include <vector>

#include "running/converter_child.h"
#include "profile.h"
#include "planning/size_limit.h"
#include "planning/video_quality.h"

namespace {

const QString kSection = QStringLiteral("Settings");
const char* const kPreferredLanguageKey = "PreferredLanguage";
const char* const kPreferredSubtitleLanguageKey = "PreferredSubtitleLanguage";
const char* const kVideoQualityKey = "VideoQuality";  // MP4's constant rate factor; 0 the bit rate
const char* const kLoudnessKey = "Loudness";

// One list choice of the record: its key, the list it is picked from once the earlier choices are
// restored, its item text, and how picking an item position stores it.
struct ListChoice {
    const char* key;
    // Called with the settings as restored so far, so the list can follow the file format and
    // audio format set by earlier entries.
    std::function<const ChoiceList&(const ConversionSettings&)> list;
    // The text stored in the profile. For sample rate, audio bit rate and video bit rate it is the
    // field itself; for the others it is the item at the field's position, or empty when that
    // position is out of range.
    std::function<std::string(const ConversionSettings&)> text;
    // Receives a position that was found in list(settings). Some entries pass it to the apply_
    // helpers instead of assigning a field directly.
    std::function<void(ConversionSettings&, int)> pick;
};

// Used by the sample rate, audio bit rate and channel entries, so their lists follow the audio
// format restored just before them.
const AudioChoices& audio_lists(const ConversionSettings& settings) {
    return audio_choices(settings.audio_format, settings.file_format);
}

// A bounds-checked lookup: a position of -1, or 5 in a 3-item list, gives an empty string instead
// of reading out of range.
std::string item_at(const ChoiceList& list, int position) {
    return position >= 0 && position < static_cast<int>(list.items.size()) ? list.items[static_cast<size_t>(position)]
                                                                           : std::string();
}

// In restore order; see the header.
const std::vector<ListChoice>& list_choices() {
    using S = ConversionSettings;
    // Built once, on the first call. The vector's order is the restore order, so an entry moved
    // ahead of the format entries would be matched against the default format's lists.
    static const std::vector<ListChoice> choices{
        {kFileFormatKey, [](const S&) -> const ChoiceList& { return file_format_choices(); },
         [](const S& s) { return item_at(file_format_choices(), s.file_format); },
         [](S& s, int position) { apply_file_format(s, position); }},
        {kAudioFormatKey, [](const S& s) -> const ChoiceList& { return audio_format_choices(s.file_format); },
         [](const S& s) { return item_at(audio_format_choices(s.file_format), s.audio_format); },
         [](S& s, int position) { apply_audio_format(s, position); }},
        {kSampleRateKey, [](const S& s) -> const ChoiceList& { return audio_lists(s).sample_rates; },
         [](const S& s) { return s.sample_rate; },
         [](S& s, int position) { s.sample_rate = item_at(audio_lists(s).sample_rates, position); }},
        {kAudioBitRateKey, [](const S& s) -> const ChoiceList& { return audio_lists(s).audio_bit_rates; },
         [](const S& s) { return s.audio_bit_rate; },
         [](S& s, int position) { s.audio_bit_rate = item_at(audio_lists(s).audio_bit_rates, position); }},
        {kChannelsKey, [](const S& s) -> const ChoiceList& { return audio_lists(s).channels; },
         [](const S& s) { return item_at(audio_lists(s).channels, s.channels); },
         [](S& s, int position) { s.channels = position; }},
        // The picture size comes before the video bit rate: with MP4 it picks a bit rate.
        {kPictureSizeKey, [](const S& s) -> const ChoiceList& { return picture_size_choices(s.file_format); },
         [](const S& s) { return item_at(picture_size_choices(s.file_format), s.picture_size); },
         [](S& s, int position) { apply_picture_size(s, position); }},
        {kFrameRateKey, [](const S& s) -> const ChoiceList& { return frame_rate_choices(s.file_format); },
         [](const S& s) { return item_at(frame_rate_choices(s.file_format), s.frame_rate); },
         [](S& s, int position) { s.frame_rate = position; }},
        {kVideoBitRateKey, [](const S& s) -> const ChoiceList& { return video_bit_rate_choices(s.file_format); },
         [](const S& s) { return s.video_bit_rate; },
         [](S& s, int position) { s.video_bit_rate = item_at(video_bit_rate_choices(s.file_format), position); }},
        {kZoomModeKey, [](const S&) -> const ChoiceList& { return zoom_mode_choices(); },
         [](const S& s) { return item_at(zoom_mode_choices(), static_cast<int>(s.zoom_mode)); },
         [](S& s, int position) { s.zoom_mode = static_cast<ZoomMode>(position); }},
        {kOrientationKey, [](const S&) -> const ChoiceList& { return orientation_choices(); },
         [](const S& s) { return item_at(orientation_choices(), static_cast<int>(s.orientation)); },
         [](S& s, int position) { s.orientation = static_cast<Orientation>(position); }},
        {kExistingFilesKey, [](const S&) -> const ChoiceList& { return existing_files_choices(); },
         [](const S& s) { return item_at(existing_files_choices(), static_cast<int>(s.existing_files)); },
         [](S& s, int position) { s.existing_files = static_cast<ExistingFiles>(position); }},
        {kBlackBarCropKey, [](const S&) -> const ChoiceList& { return black_bar_crop_choices(); },
         [](const S& s) { return item_at(black_bar_crop_choices(), static_cast<int>(s.black_bar_crop)); },
         [](S& s, int position) { s.black_bar_crop = static_cast<BlackBarCrop>(position); }},
    };
    return choices;
}

QString key_of(const char* key) { return QString::fromLatin1(key); }

// The stored whole number of key, when there is one that reads as such.
std::optional<int> stored_number(const char* key) {
    bool ok = false;
    // The text is trimmed first, so " 42 " reads as 42. Empty or non-numeric text gives nothing,
    // which the callers treat as keeping the default.
    const int value = platform::GetProfileString(kSection, key_of(key)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

ConversionSettings LoadRememberedSettings() {
    // Starts from the defaults and overrides one field at a time, only where the stored value
    // passes its check.
    ConversionSettings settings;
    for (const ListChoice& choice : list_choices()) {
        const QString stored = platform::GetProfileString(kSection, key_of(choice.key));
        // Matching is by item text against the list as restored so far. For example, a stored
        // sample rate that the restored audio format does not offer gives -1, and the default
        // stays.
        const int position = choice.list(settings).index_of(stored.toStdString());
        if (position >= 0) choice.pick(settings, position);
    }
    // An out-of-range volume is dropped, not clamped.
    if (const std::optional<int> volume = stored_number(kVolumeKey); volume && *volume >= VOLUME_MIN && *volume <= VOLUME_MAX) {
        settings.volume = *volume;
    }
    // 0 is accepted besides the range, because ShownSettings sets loudness to 0 when even loudness
    // is switched off.
    if (const std::optional<int> loudness = stored_number(kLoudnessKey);
        loudness && (*loudness == 0 || (*loudness >= LOUDNESS_MIN && *loudness <= LOUDNESS_MAX)))
        settings.loudness = *loudness;
    std::int64_t limit = 0;
    // limit reaches the settings only when parse_size_limit succeeds.
    if (parse_size_limit(platform::GetProfileString(kSection, key_of(kMaxSizeKey)).toStdString(), limit))
        settings.max_size_bytes = limit;
    settings.preferred_language = platform::GetProfileString(kSection, key_of(kPreferredLanguageKey)).trimmed().toStdString();
    settings.preferred_subtitle_language =
        platform::GetProfileString(kSection, key_of(kPreferredSubtitleLanguageKey)).trimmed().toStdString();
    // Relies on file_format having been restored by the loop above. A quality factor stored under
    // a 3GP format is ignored.
    if (const std::optional<int> quality = stored_number(kVideoQualityKey);
        quality && is_mp4_format(settings.file_format) && *quality >= QUALITY_FACTOR_MIN && *quality <= QUALITY_FACTOR_MAX)
        settings.quality_factor = *quality;
    return settings;
}

// Every key is rewritten on each save, so a choice returned to its default replaces the earlier
// stored value.
void SaveRememberedSettings(const ConversionSettings& settings) {
    for (const ListChoice& choice : list_choices()) {
        platform::WriteProfileString(kSection, key_of(choice.key), QString::fromStdString(choice.text(settings)));
    }
    platform::WriteProfileString(kSection, key_of(kVolumeKey), QString::number(settings.volume));
    platform::WriteProfileString(kSection, key_of(kLoudnessKey), QString::number(settings.loudness));
    platform::WriteProfileString(kSection, key_of(kMaxSizeKey), QString::fromStdString(size_limit_text(settings.max_size_bytes)));
    platform::WriteProfileString(kSection, key_of(kPreferredLanguageKey), QString::fromStdString(settings.preferred_language));
    platform::WriteProfileString(kSection, key_of(kPreferredSubtitleLanguageKey),
                                 QString::fromStdString(settings.preferred_subtitle_language));
    // Written whatever the format. LoadRememberedSettings ignores it unless the format is MP4 and
    // the value lies in range.
    platform::WriteProfileString(kSection, key_of(kVideoQualityKey), QString::number(settings.quality_factor));
}

// The same count the batch worker uses when no number is set.
int MaxSimultaneousJobs() { return usable_cores(); }

int RememberedSimultaneousJobs() {
    const std::optional<int> jobs = stored_number(kSimultaneousJobsKey);
    // A stored 0, a negative number, or a number above the core count (for example 16 where
    // usable_cores() gives 8) falls back to the core count.
    return jobs && *jobs >= 1 && *jobs <= MaxSimultaneousJobs() ? *jobs : MaxSimultaneousJobs();
}

void SaveSimultaneousJobs(int jobs) {
    // Stored without a range check; RememberedSimultaneousJobs checks the value when it is read.
    platform::WriteProfileString(kSection, key_of(kSimultaneousJobsKey), QString::number(jobs));
}

QString DefaultOutputFolder() {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // writableLocation gives an empty string when no movies location is known; the home folder
    // plus "/Videos" is used then.
    return videos.isEmpty() ? QDir::homePath() + QStringLiteral("/Videos") : videos;
}

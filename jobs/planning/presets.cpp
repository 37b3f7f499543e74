#include "planning/presets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>

#include "planning/frame_rate.h"
#include "planning/size_limit.h"
#include "planning/video_quality.h"

namespace {

struct PresetValues {
    const char* name;
    int file_format;
    int audio_format;
    const char* sample_rate;
    const char* audio_bit_rate;
    const char* channels;
    const char* picture_size;
    const char* frame_rate;
    const char* video_bit_rate;
    std::int64_t max_size_bytes;
    int quality_factor = 0;  // MP4 at constant quality (video_quality.h); 0: at video_bit_rate
};

// Why each preset holds what it holds. Every phone speaker is mono; stereo is kept only where
// the file is made to be watched on a smartphone, often with earphones.
//
// "Feature phone: 3GP 176 x 144": the size every 3GP phone decodes (MPEG-4 Simple level 1 holds
//   it at 15 fps); 200 kbit/s is the format's usual rate and leaves moving pictures clean at
//   this size, about 1.6 MB a minute. AAC-LC 22050 Hz mono 32 kbit/s: speech and music stay
//   clear on the speaker, and older players that refuse 44.1 kHz AAC in 3GP take it.
// "Feature phone: 3GP 320 x 240": the landscape screen of the 4G bar and flip phones sold today.
//   320 x 240 at 15 fps and 384 kbit/s is MPEG-4 Simple level 3, which those phones decode;
//   384 kbit/s gives the same bits per pixel as 200 kbit/s at 176 x 144 (about 0.33), about
//   3 MB a minute. Sound as above at 48 kbit/s, as the phones' earphone sockets show.
// "Old 3G phone (CDMA)": 3GPP2 as the CDMA networks' phones read it, at the one size they all
//   show, 176 x 144, and 12 fps at 120 kbit/s, which their decoders and the few megabytes of
//   their memory cards keep up with (under 1 MB a minute); AAC-LC 22050 Hz mono 32 kbit/s.
// "Smartphone: MP4 720p": every smartphone plays H.264 Main at 1280 x 720 in hardware; the
//   source's own frame rate (up to 60) keeps motion as it was; 2500 kbit/s, the rate the list
//   gives this size, about 20 MB a minute; AAC-LC 44100 Hz stereo 128 kbit/s. Made at constant
//   quality "Standard": a smartphone's file is watched, not sent, so its size may follow its
//   pictures; the factor lands near that 2500 kbit/s on typical camera clips, while a still or
//   slow scene takes a fraction of it and a busy one gets the bits it needs, never beyond what
//   the H.264 level lets the phone's decoder take.
// "Smartphone: MP4 480p (small files)": 854 x 480 at 1000 kbit/s, under half the size of 720p
//   (about 8 MB a minute) and still sharp on a phone's screen held at arm's length; 96 kbit/s
//   stereo sound. It stays at its bit rate: its point is a small file of a size known ahead,
//   which constant quality would not promise for busy clips.
// "Messenger: MP4 under 16 MB": the messengers' 16 MB limit for a video; 854 x 480 is what they
//   show in a chat anyway, and the size limit sets the video rate for the clip's own length
//   (a 3-minute clip gets about 600 kbit/s). The presets with a size limit keep it: a limit needs
//   the two passes at the rate that fills it. 16,000,000 bytes: decimal megabytes, which keeps
//   it under the limit however the messenger counts one.
// "E-mail: MP4 under 25 MB": mail providers refuse messages over 25 MB, and an attachment grows
//   by a third when the message is encoded for sending (base64); a file of 18,000,000 bytes
//   makes 24,000,000 bytes in the message plus its headers. 1280 x 720 where the length allows,
//   the size limit lowering frame rate and picture for longer clips.
// "Chat: MP4 under 10 MB": the chat services' 10 MB upload limit for free accounts; otherwise as
//   the messenger preset.
// "Picture message: 3GP under 300 KB": the 300 KB that multimedia messages may carry on most
//   networks; 295,000 bytes leaves room for the message's own parts. AMR-NB 12.2 kbit/s is the
//   sound every phone plays in a message and costs under 100 KB a minute; 176 x 144 at 12 fps,
//   with the size limit stepping down to 128 x 96 and lower frame rates for longer clips.
//
// Every preset evens out the loudness at -16 LUFS: films and home videos differ by 20 dB and
// more, and a phone's small speaker has no room to turn a quiet one up.
//
// Measured on one camera-like clip of about a minute: the size-limited presets filled their
// limits to 96 % (picture message, 282,640 of 295,000 bytes, at 128 x 96 and 10 fps), 97 % (chat,
// 9,698,454 bytes) and 97 % (messenger, 15,519,559 bytes); the others made 1.27 MB (CDMA),
// 1.88 MB (176 x 144), 3.36 MB (320 x 240) and 8.26 MB (480p), within 10 % of their estimates.
constexpr PresetValues BUILT_IN[] = {
    {"Feature phone: 3GP 176 x 144", FILE_FORMAT_3GPP, AUDIO_AAC_LC, "22050", "32", "Mono", "176 x 144 QCIF", "15", "200", 0},
    {"Feature phone: 3GP 320 x 240", FILE_FORMAT_3GPP, AUDIO_AAC_LC, "22050", "48", "Mono", "320 x 240", "15", "384", 0},
    {"Old 3G phone (CDMA): 3GPP2", FILE_FORMAT_3GPP2, AUDIO_AAC_LC, "22050", "32", "Mono", "176 x 144 QCIF", "12", "120", 0},
    {"Smartphone: MP4 720p", FILE_FORMAT_MP4, AUDIO_AAC_LC, "44100", "128", "Stereo", "1280 x 720", "Same as source", "2500", 0,
     STANDARD_QUALITY_FACTOR},
    {"Smartphone: MP4 480p (small files)", FILE_FORMAT_MP4, AUDIO_AAC_LC, "44100", "96", "Stereo", "854 x 480", "Same as source", "1000", 0},
    {"Messenger: MP4 under 16 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "44100", "96", "Stereo", "854 x 480", "Same as source", "1000", 16'000'000},
    {"E-mail: MP4 under 25 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "44100", "128", "Stereo", "1280 x 720", "Same as source", "2500", 18'000'000},
    {"Chat: MP4 under 10 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "44100", "96", "Stereo", "854 x 480", "Same as source", "1000", 10'000'000},
    {"Picture message: 3GP under 300 KB", FILE_FORMAT_3GPP, AUDIO_AMR_NB, "8000", "12.200", "Mono", "176 x 144 QCIF", "12", "120", 295'000},
};

int position(const ChoiceList& list, const char* item) { return list.index_of(item); }

Preset built_in(const PresetValues& values) {
    ConversionSettings s;
    apply_file_format(s, values.file_format);
    apply_audio_format(s, values.audio_format);
    const AudioChoices& audio = audio_choices(s.audio_format, s.file_format);
    s.sample_rate = values.sample_rate;
    s.audio_bit_rate = values.audio_bit_rate;
    s.channels = position(audio.channels, values.channels);
    apply_picture_size(s, position(picture_size_choices(s.file_format), values.picture_size));
    s.frame_rate = position(frame_rate_choices(s.file_format), values.frame_rate);
    s.video_bit_rate = values.video_bit_rate;
    s.max_size_bytes = values.max_size_bytes;
    s.quality_factor = values.quality_factor;
    s.loudness = LOUDNESS_DEFAULT;
    return {values.name, s, true};
}

std::string lower(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string item_at(const ChoiceList& list, int index) {
    return index >= 0 && index < static_cast<int>(list.items.size()) ? list.items[static_cast<size_t>(index)] : "";
}

const AudioChoices& audio_lists(const ConversionSettings& s) { return audio_choices(s.audio_format, s.file_format); }

// One field of the text form, in the order it is read back: the file format first (it decides
// the other lists), then the audio format, then the rest; the picture size before the video bit
// rate, which it resets with MP4.
struct Field {
    const char* key;
    std::function<const ChoiceList&(const ConversionSettings&)> list;  // nullptr: a number
    std::function<std::string(const ConversionSettings&)> text;
    std::function<void(ConversionSettings&, int)> pick;  // the item's position, or the number
};

const std::vector<Field>& fields() {
    using S = ConversionSettings;
    static const std::vector<Field> list{
        {"FileFormat", [](const S&) -> const ChoiceList& { return file_format_choices(); },
         [](const S& s) { return item_at(file_format_choices(), s.file_format); },
         [](S& s, int i) { apply_file_format(s, i); }},
        {"AudioFormat", [](const S& s) -> const ChoiceList& { return audio_format_choices(s.file_format); },
         [](const S& s) { return item_at(audio_format_choices(s.file_format), s.audio_format); },
         [](S& s, int i) { apply_audio_format(s, i); }},
        {"SampleRate", [](const S& s) -> const ChoiceList& { return audio_lists(s).sample_rates; },
         [](const S& s) { return s.sample_rate; }, [](S& s, int i) { s.sample_rate = item_at(audio_lists(s).sample_rates, i); }},
        {"AudioBitRate", [](const S& s) -> const ChoiceList& { return audio_lists(s).audio_bit_rates; },
         [](const S& s) { return s.audio_bit_rate; },
         [](S& s, int i) { s.audio_bit_rate = item_at(audio_lists(s).audio_bit_rates, i); }},
        {"Channels", [](const S& s) -> const ChoiceList& { return audio_lists(s).channels; },
         [](const S& s) { return item_at(audio_lists(s).channels, s.channels); }, [](S& s, int i) { s.channels = i; }},
        {"PictureSize", [](const S& s) -> const ChoiceList& { return picture_size_choices(s.file_format); },
         [](const S& s) { return item_at(picture_size_choices(s.file_format), s.picture_size); },
         [](S& s, int i) { apply_picture_size(s, i); }},
        {"FrameRate", [](const S& s) -> const ChoiceList& { return frame_rate_choices(s.file_format); },
         [](const S& s) { return item_at(frame_rate_choices(s.file_format), s.frame_rate); },
         [](S& s, int i) { s.frame_rate = i; }},
        {"VideoBitRate", [](const S& s) -> const ChoiceList& { return video_bit_rate_choices(s.file_format); },
         [](const S& s) { return s.video_bit_rate; },
         [](S& s, int i) { s.video_bit_rate = item_at(video_bit_rate_choices(s.file_format), i); }},
        {"ZoomMode", [](const S&) -> const ChoiceList& { return zoom_mode_choices(); },
         [](const S& s) { return item_at(zoom_mode_choices(), static_cast<int>(s.zoom_mode)); },
         [](S& s, int i) { s.zoom_mode = static_cast<ZoomMode>(i); }},
        {"Orientation", [](const S&) -> const ChoiceList& { return orientation_choices(); },
         [](const S& s) { return item_at(orientation_choices(), static_cast<int>(s.orientation)); },
         [](S& s, int i) { s.orientation = static_cast<Orientation>(i); }},
        {"Volume", nullptr, [](const S& s) { return std::to_string(s.volume); },
         [](S& s, int v) { s.volume = std::clamp(v, VOLUME_MIN, VOLUME_MAX); }},
        {"Loudness", nullptr, [](const S& s) { return std::to_string(s.loudness); },
         [](S& s, int v) { s.loudness = v == 0 ? 0 : std::clamp(v, LOUDNESS_MIN, LOUDNESS_MAX); }},
    };
    return list;
}

constexpr const char* kMaxSizeKey = "MaxSize";
constexpr const char* kQualityKey = "Quality";

}  // namespace

const std::vector<Preset>& built_in_presets() {
    static const std::vector<Preset> presets = [] {
        std::vector<Preset> list;
        for (const PresetValues& values : BUILT_IN) list.push_back(built_in(values));
        return list;
    }();
    return presets;
}

std::vector<Preset> all_presets(const std::vector<Preset>& user_presets) {
    std::vector<Preset> presets = built_in_presets();
    presets.insert(presets.end(), user_presets.begin(), user_presets.end());
    return presets;
}

int find_preset(const std::vector<Preset>& presets, const std::string& name) {
    const std::string wanted = lower(name);
    if (wanted.empty()) return PRESET_NOT_FOUND;
    int found = PRESET_NOT_FOUND;
    for (size_t i = 0; i < presets.size(); ++i) {
        const std::string candidate = lower(presets[i].name);
        if (candidate == wanted) return static_cast<int>(i);
        if (candidate.rfind(wanted, 0) == 0) found = found == PRESET_NOT_FOUND ? static_cast<int>(i) : PRESET_AMBIGUOUS;
    }
    return found;
}

ConversionSettings with_preset(const ConversionSettings& settings, const ConversionSettings& preset) {
    ConversionSettings result = preset;
    result.output_folder = settings.output_folder;
    result.existing_files = settings.existing_files;
    return result;
}

bool matches_preset(const ConversionSettings& settings, const ConversionSettings& preset) {
    return preset_settings_text(settings) == preset_settings_text(preset);
}

std::string preset_summary(const ConversionSettings& s) {
    std::string text = item_at(file_format_choices(), s.file_format) + ", " +
                       item_at(picture_size_choices(s.file_format), s.picture_size) + ", " +
                       (keeps_source_frame_rate(s) ? std::string("source frame rate")
                                                    : std::to_string(frames_per_second(s.frame_rate)) + " fps") + ", ";
    text += s.max_size_bytes > 0      ? "video rate to fit"
            : uses_constant_quality(s) ? "video quality " + std::to_string(s.quality_factor)
                                       : "video " + s.video_bit_rate + " kbit/s";
    text += ", " + item_at(audio_format_choices(s.file_format), s.audio_format) + " " + s.sample_rate + " Hz " +
            s.audio_bit_rate + " kbit/s " + item_at(audio_lists(s).channels, s.channels);
    if (s.volume != 0) text += ", volume " + std::to_string(s.volume);
    if (s.loudness != 0) text += ", loudness " + std::to_string(s.loudness) + " LUFS";
    text += ", " + item_at(zoom_mode_choices(), static_cast<int>(s.zoom_mode));
    if (is_mp4_format(s.file_format)) text += ", " + item_at(orientation_choices(), static_cast<int>(s.orientation));
    text += s.max_size_bytes > 0 ? ", at most " + size_limit_text(s.max_size_bytes) : ", no size limit";
    return text;
}

std::string preset_settings_text(const ConversionSettings& settings) {
    std::string text;
    for (const Field& field : fields()) text += std::string(field.key) + "=" + field.text(settings) + "; ";
    text += kMaxSizeKey + std::string("=") + size_limit_text(settings.max_size_bytes);
    // Only where chosen, so that the text of every preset saved before it stays the same.
    if (settings.quality_factor > 0) text += "; " + std::string(kQualityKey) + "=" + std::to_string(settings.quality_factor);
    return text;
}

ConversionSettings read_preset_settings_text(const std::string& text) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("; ", start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (const size_t equals = part.find('='); equals != std::string::npos)
            values[part.substr(0, equals)] = part.substr(equals + 1);
        start = end + 2;
    }
    ConversionSettings settings;
    for (const Field& field : fields()) {
        const auto value = values.find(field.key);
        if (value == values.end()) continue;
        if (!field.list) {
            char* end = nullptr;
            const long number = std::strtol(value->second.c_str(), &end, 10);
            if (!value->second.empty() && *end == '\0') field.pick(settings, static_cast<int>(number));
            continue;
        }
        const int index = field.list(settings).index_of(value->second);
        if (index >= 0) field.pick(settings, index);
    }
    if (const auto limit = values.find(kMaxSizeKey); limit != values.end()) {
        std::int64_t bytes = 0;
        if (parse_size_limit(limit->second, bytes)) settings.max_size_bytes = bytes;
    }
    if (const auto quality = values.find(kQualityKey); quality != values.end() && is_mp4_format(settings.file_format)) {
        const int factor = std::atoi(quality->second.c_str());
        if (factor >= QUALITY_FACTOR_MIN && factor <= QUALITY_FACTOR_MAX) settings.quality_factor = factor;
    }
    return settings;
}

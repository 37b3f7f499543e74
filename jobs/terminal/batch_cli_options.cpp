/*
 * Turns the batch command line into BatchCliOptions, and builds the help text and the preset list.
 * Parsing runs in two passes: the first walks argv, sending file arguments to the file list and
 * keeping each value option's last value and argv position in two maps; the second applies a named
 * preset first, then the output folder, the file format and the audio format, then the
 * format-dependent choices in table order, then every remaining option. Each check fills `error`
 * with the allowed values and stops at the first bad value. The values map is shared: the preset
 * step erases entries from it before the later steps read it.
 */
#include "terminal/batch_cli_options.h"

#include <cctype>
#include <cstdint>
#include <utility>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>

#include "planning/language_codes.h"
#include "planning/size_limit.h"
#include "planning/subtitle_choice.h"
#include "planning/source_selection.h"
#include "planning/video_quality.h"

namespace {

// Lower-case letters and digits only, so "Pan & Scan", "pan-and-scan" and "PanScan" compare close.
std::string loose_key(const std::string& text) {
    std::string key;
    // Dots are kept as well as letters and digits, so "12.2" and "12.200" stay different keys and
    // only meet through the number comparison in find_choice; "Pan & Scan" becomes "panscan".
    for (unsigned char c : text)
        if (std::isalnum(c) || c == '.') key += static_cast<char>(std::tolower(c));
    return key;
}

std::optional<double> as_number(const std::string& text) {
    // Without this check an empty text would pass, because strtod leaves `end` at the terminator
    // and would yield 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be the number, so "24 (Film)" gives nothing here and is matched by its
    // text or by leading_number instead.
    if (*end != '\0') return std::nullopt;
    return value;
}

// The leading number of an item text ("24 (Film)" -> 24), if it has one.
std::optional<double> leading_number(const std::string& item) {
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    // No characters consumed means the item does not start with a number; leading blanks are
    // skipped by strtod.
    if (end == item.c_str()) return std::nullopt;
    return value;
}

// The item a user's value names: the item text itself (case and punctuation aside), the item's
// text before its parenthesis ("MP4" for "MP4 (H.264 + AAC)"), the item's leading number ("24"
// for "24 (Film)", "12.2" for "12.200"), or "WxH" for a picture size.
int find_choice(const ChoiceList& list, const std::string& value) {
    // An empty key (from "" or "()") matches no text, and a value that is not wholly a number
    // matches no number, so such values give -1.
    const std::string key = loose_key(value);
    const std::optional<double> number = as_number(value);
    for (size_t i = 0; i < list.items.size(); ++i) {
        const std::string& item = list.items[i];
        const std::string item_key = loose_key(item);
        // With no " (" in the item, find returns npos and the label is the whole item.
        const std::string label_key = loose_key(item.substr(0, item.find(" (")));
        // Matches return the first item in list order. A key may match only the start of an item
        // when it holds an 'x', as a size does: "176x144" matches the item key "176x144qcif"; any
        // other key must equal the full item key or the label key.
        if (!key.empty() && (item_key == key || label_key == key ||
                             (item_key.rfind(key, 0) == 0 && key.find('x') != std::string::npos)))
            return static_cast<int>(i);
        const std::optional<double> item_number = leading_number(item);
        // Numbers compare as doubles: "12.2" and the item "12.200" both parse to 12.2, and "24"
        // matches "24 (Film)".
        if (number && item_number && *number == *item_number) return static_cast<int>(i);
    }
    return -1;
}

std::string allowed_values(const ChoiceList& list) {
    std::string text;
    // Gives each item in quotes, comma separated, such as "Mono", "Stereo"; an empty list gives an
    // empty text.
    for (const std::string& item : list.items) text += (text.empty() ? "\"" : ", \"") + item + "\"";
    return text;
}

// The choices whose lists follow the file format, in the order they are applied: a picture size
// sets its own video bit rate, which an explicit --video-bit-rate then replaces.
struct ChoiceOption {
    // The option name as typed; it is compared with std::string, not as a pointer.
    const char* name;
    bool follows_audio_format;  // its list is the one of the chosen audio format
    // Takes the settings so the list can depend on the file and audio formats already applied; a
    // reference is returned and is read at once by the parse loop.
    const ChoiceList& (*list)(const ConversionSettings&);
    // Writes the chosen entry into the settings: some store the item text, others only its index.
    void (*store)(ConversionSettings&, const ChoiceList&, int index);
};

// The parse loop walks this table in order, not in command-line order, so "--picture-size" is
// stored before "--video-bit-rate" and an explicit rate overwrites the one apply_picture_size set.
// The lambdas capture nothing, so they convert to the function pointers of ChoiceOption. Zoom mode
// and orientation cast the index to their enum, so those lists must keep the enum's order.
const ChoiceOption CHOICE_OPTIONS[] = {
    {"--sample-rate", true,
     [](const ConversionSettings& s) -> const ChoiceList& {
         return audio_choices(s.audio_format, s.file_format).sample_rates;
     },
     [](ConversionSettings& s, const ChoiceList& l, int i) { s.sample_rate = l.items[i]; }},
    {"--audio-bit-rate", true,
     [](const ConversionSettings& s) -> const ChoiceList& {
         return audio_choices(s.audio_format, s.file_format).audio_bit_rates;
     },
     [](ConversionSettings& s, const ChoiceList& l, int i) { s.audio_bit_rate = l.items[i]; }},
    {"--channels", true,
     [](const ConversionSettings& s) -> const ChoiceList& { return audio_choices(s.audio_format, s.file_format).channels; },
     [](ConversionSettings& s, const ChoiceList&, int i) { s.channels = i; }},
    {"--picture-size", false,
     [](const ConversionSettings& s) -> const ChoiceList& { return picture_size_choices(s.file_format); },
     [](ConversionSettings& s, const ChoiceList&, int i) { apply_picture_size(s, i); }},
    {"--frame-rate", false,
     [](const ConversionSettings& s) -> const ChoiceList& { return frame_rate_choices(s.file_format); },
     [](ConversionSettings& s, const ChoiceList&, int i) { s.frame_rate = i; }},
    {"--video-bit-rate", false,
     [](const ConversionSettings& s) -> const ChoiceList& { return video_bit_rate_choices(s.file_format); },
     // A chosen rate replaces a preset's constant quality.
     [](ConversionSettings& s, const ChoiceList& l, int i) {
         // The item text is stored, not the index.
         s.video_bit_rate = l.items[i];
         // A quality factor of 0 is the "off" that parse_quality also stores, so the bit rate
         // governs the video.
         s.quality_factor = 0;
     }},
    {"--zoom-mode", false, [](const ConversionSettings&) -> const ChoiceList& { return zoom_mode_choices(); },
     [](ConversionSettings& s, const ChoiceList&, int i) { s.zoom_mode = static_cast<ZoomMode>(i); }},
    {"--orientation", false, [](const ConversionSettings&) -> const ChoiceList& { return orientation_choices(); },
     [](ConversionSettings& s, const ChoiceList&, int i) { s.orientation = static_cast<Orientation>(i); }},
};

// Exact, case-sensitive name lookup; nullptr for an option that is not in the table.
const ChoiceOption* find_choice_option(const std::string& name) {
    for (const ChoiceOption& option : CHOICE_OPTIONS)
        if (name == option.name) return &option;
    return nullptr;
}

bool is_value_option(const std::string& name) {
    // Every option that takes a value, in either the "--name value" or the "--name=value" form;
    // any other argument starting with '-' that is not a flag handled in the parse loop is
    // reported as unknown.
    return name == "-o" || name == "--output-folder" || name == "--file-format" || name == "--audio-format" ||
           name == "--volume" || name == "--loudness" || name == "--if-exists" || name == "-j" || name == "--max-size" ||
           name == "--jobs" || name == "--subtitles" || name == "--crop" || name == "--preset" || name == "--start" || name == "--end" ||
           name == "--duration" || name == "--audio-track" || name == "--audio-language" || name == "--quality" ||
           find_choice_option(name) != nullptr;
}

// The words of --if-exists, in the order of existing_files_choices().
const char* const IF_EXISTS_WORDS[] = {"keep", "replace", "skip"};

// The index of the matching word becomes the ExistingFiles value, so the words must stay in the
// enum's order; matching is exact and case-sensitive, and on failure `existing` is left as it was.
bool parse_if_exists(const std::string& value, ExistingFiles& existing) {
    for (size_t i = 0; i < std::size(IF_EXISTS_WORDS); ++i) {
        if (value == IF_EXISTS_WORDS[i]) {
            existing = static_cast<ExistingFiles>(i);
            return true;
        }
    }
    return false;
}

bool parse_whole_number(const std::string& value, int min, int max, int& number) {
    char* end = nullptr;
    // Base 10 only. strtol skips leading blanks, so " 5" is accepted, while "5x" and "5.0" are
    // not.
    const long parsed = std::strtol(value.c_str(), &end, 10);
    // The empty check is needed because strtol on "" returns 0 with `end` at the terminator.
    // Bounds are inclusive; an out-of-range long is clamped by strtol and then fails the range
    // check. On failure `number` is left unchanged.
    if (value.empty() || *end != '\0' || parsed < min || parsed > max) return false;
    number = static_cast<int>(parsed);
    return true;
}

// "off", or a target in LUFS; "-16", not "-16.0" nor "-16 LUFS".
bool parse_loudness(const std::string& value, int& loudness) {
    if (value == "off") {
        // 0 is how "off" is stored; the dry run prints a loudness line only for a non-zero value.
        loudness = 0;
        return true;
    }
    return parse_whole_number(value, LOUDNESS_MIN, LOUDNESS_MAX, loudness);
}

std::string trimmed(const std::string& text) {
    // Only spaces are trimmed, not tabs.
    const size_t first = text.find_first_not_of(' ');
    // A text of nothing but spaces becomes empty, which the caller reports as "no output folder".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The options a preset sets, which one given before --preset loses to it.
bool is_preset_option(const std::string& name) {
    return name == "--file-format" || name == "--audio-format" || name == "--volume" || name == "--max-size" ||
           name == "--quality" || name == "--loudness" || find_choice_option(name) != nullptr;
}

std::string preset_names(const std::vector<Preset>& presets) {
    // Same quoting as allowed_values, but over the preset names.
    std::string text;
    for (const Preset& preset : presets) text += (text.empty() ? "\"" : ", \"") + preset.name + "\"";
    return text;
}

// Puts the preset named by --preset under `settings`, dropping the options it overrides.
bool apply_preset_option(std::map<std::string, std::string>& values, const std::map<std::string, int>& positions,
                         const std::vector<Preset>& user_presets, BatchCliOptions& options, std::string& error) {
    // Without --preset nothing changes and the values map is left whole.
    if (!values.count("--preset")) return true;
    const std::vector<Preset> presets = all_presets(user_presets);
    const std::string& name = values["--preset"];
    // A negative result means no match, and PRESET_AMBIGUOUS means a name prefix that fits more
    // than one preset; both report every preset name.
    const int found = find_preset(presets, name);
    if (found < 0) {
        error = std::string(found == PRESET_AMBIGUOUS ? "ambiguous" : "unknown") + " preset \"" + name +
                "\"; presets: " + preset_names(presets);
        return false;
    }
    const Preset& preset = presets[static_cast<size_t>(found)];
    options.preset_name = preset.name;
    // The preset is layered onto the current settings before any other option is applied, so every
    // later step works on top of it.
    options.settings = with_preset(options.settings, preset.settings);
    // at() cannot throw here: every key in `values` was given a position in the same branch of the
    // parse loop.
    const int preset_position = positions.at("--preset");
    for (const auto& [option, position] : positions)
        if (position < preset_position && is_preset_option(option)) values.erase(option);
    return true;
}

constexpr const char* TIME_VALUES = "allowed values: seconds, MM:SS or H:MM:SS, each with an optional fraction (90, 1:30.5, 0:01:30)";

// --start, --end and --duration, into the part every file is cut to.
bool parse_part(std::map<std::string, std::string>& values, ClipChoices& choices, std::string& error) {
    // -1 marks an end or a duration that was not given; start defaults to the beginning, 0.
    std::int64_t start = 0, end = -1, duration = -1;
    using TimeOption = std::pair<const char*, std::int64_t*>;
    for (const auto& [name, time] : {TimeOption{"--start", &start}, TimeOption{"--end", &end}, TimeOption{"--duration", &duration}}) {
        // Only the options that were given are parsed; the first bad one stops the loop and is
        // named in the error.
        if (values.count(name) && !parse_time_text(values[name], *time)) {
            error = "invalid value \"" + values[name] + "\" for " + name + "; " + TIME_VALUES;
            return false;
        }
    }
    if (end >= 0 && duration >= 0) {
        error = "--end and --duration both say where the part ends: give one of them";
        return false;
    }
    // A zero duration or an end at or before the start would make an empty part; "--start 1:00
    // --end 0:30" is refused here.
    if (duration == 0 || (end >= 0 && end <= start)) {
        error = "the part is empty: " + std::string(duration == 0 ? "--duration is 0" : "--end is not after --start");
        return false;
    }
    choices.start_us = start;
    // With --start 60 s and --duration 30 s the part ends at 90 s; with neither --end nor
    // --duration, end_us stays -1, meaning each file's own end.
    choices.end_us = duration > 0 ? start + duration : end;
    return true;
}

bool parse_sound_choice(std::map<std::string, std::string>& values, BatchCliOptions& options, std::string& error) {
    if (values.count("--audio-track") && values.count("--audio-language")) {
        error = "--audio-track and --audio-language both choose the sound track: give one of them";
        return false;
    }
    // The track is given from 1 on the command line and stored from 0: "--audio-track 1" stores 0.
    // Without the option sound_track keeps its earlier value.
    int track = 0;
    if (values.count("--audio-track")) {
        if (!parse_whole_number(values["--audio-track"], 1, 1000, track)) {
            error = "invalid value \"" + values["--audio-track"] +
                    "\" for --audio-track; allowed values: the sound track's number, 1 for the first";
            return false;
        }
        options.choices.sound_track = track - 1;
    }
    if (values.count("--audio-language")) {
        const std::string& code = values["--audio-language"];
        // Only codes that is_known_language accepts are stored; matching them against a file's
        // tracks happens elsewhere.
        if (!is_known_language(code)) {
            error = "invalid value \"" + code + "\" for --audio-language; allowed values: an ISO 639 language code "
                    "such as en, eng, fr, fre or fra";
            return false;
        }
        options.settings.preferred_language = code;
    }
    return true;
}

std::string quality_values() {
    // Lists the numeric range first, then each named level with its factor, then "off".
    std::string text = "a constant rate factor from " + std::to_string(QUALITY_FACTOR_MIN) + " to " +
                       std::to_string(QUALITY_FACTOR_MAX) + " (lower is better and bigger)";
    for (const QualityLevel& level : quality_levels())
        text += ", \"" + std::string(level.name) + "\" (" + std::to_string(level.factor) + ")";
    return text + ", or off (the video bit rate)";
}

// --quality: MP4 only, and not together with --video-bit-rate, which it replaces.
bool parse_quality(std::map<std::string, std::string>& values, ConversionSettings& settings, std::string& error) {
    if (!values.count("--quality")) return true;
    const std::string& value = values["--quality"];
    // The file format has been applied by the time this runs, so a preset or --file-format MP4
    // both satisfy the check.
    if (!is_mp4_format(settings.file_format)) {
        error = "--quality needs --file-format MP4: the 3GP formats are made at their video bit rate";
        return false;
    }
    // "off" may be combined with --video-bit-rate, since it only confirms that the bit rate is
    // used.
    if (values.count("--video-bit-rate") && value != "off") {
        error = "--quality and --video-bit-rate both set how the video is coded: give one of them";
        return false;
    }
    const int level = quality_level_named(value);
    int factor = 0;
    // A level name wins over a number; when neither a level nor a number in range fits, only "off"
    // is left, which keeps factor at 0.
    if (level >= 0) factor = quality_levels()[static_cast<size_t>(level)].factor;
    else if (value != "off" && !parse_whole_number(value, QUALITY_FACTOR_MIN, QUALITY_FACTOR_MAX, factor)) {
        error = "invalid value \"" + value + "\" for --quality; allowed values: " + quality_values();
        return false;
    }
    // This runs after the choice loop, so it replaces the quality_factor a preset set, and "off"
    // clears it.
    settings.quality_factor = factor;
    return true;
}

}  // namespace

std::string preset_list_text(const std::vector<Preset>& user_presets) {
    // One line per preset, the user's own marked "(own)", each followed by the summary of what it
    // sets.
    std::string text;
    for (const Preset& preset : all_presets(user_presets))
        text += preset.name + (preset.built_in ? "" : " (own)") + ": " + preset_summary(preset.settings) + "\n";
    return text;
}

bool parse_batch_cli_options(int argc, char** argv, BatchCliOptions& options, std::string& error,
                             const std::vector<Preset>& user_presets) {
    // Options are collected first and applied after the file format and the audio format, whose
    // lists the other options are checked against, whatever order they were given in; a preset
    // goes under them all.
    std::map<std::string, std::string> values;
    // Each option's argv index, read by apply_preset_option to drop options given before --preset;
    // a repeated option keeps its last index and its last value.
    std::map<std::string, int> positions;
    bool only_files = false;
    // argv[0], the program name, is skipped.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // "-", an empty argument and anything not starting with '-' are files; after "--" every
        // argument is a file, so a file named "-clip.avi" can be given.
        if (only_files || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
        } else if (argument == "--") {
            // "--" itself is not kept as a file.
            only_files = true;
        } else if (argument == "--batch") {
        } else if (argument == "--dry-run") {
            // The dry run still needs every other option, so parsing goes on.
            options.dry_run = true;
        } else if (argument == "-h" || argument == "--help") {
            options.show_help = true;
            // Returning at once skips the remaining arguments and every check below, so "--help"
            // works without -o or files.
            return true;
        } else if (argument == "--list-presets") {
            options.list_presets = true;
            // Returns at once like --help; the caller lists presets and converts nothing.
            return true;
        } else if (const size_t equals = argument.find('='); equals != std::string::npos &&
                                                              is_value_option(argument.substr(0, equals))) {
            // The text is split at the first '=', so the value may itself contain '=' or be empty.
            // A "--name=value" whose name takes no value falls through to the unknown-option
            // error.
            values[argument.substr(0, equals)] = argument.substr(equals + 1);
            positions[argument.substr(0, equals)] = i;
        } else if (is_value_option(argument)) {
            // A value option as the last argument has nothing to take.
            if (i + 1 >= argc) {
                error = "option " + argument + " needs a value";
                return false;
            }
            positions[argument] = i;
            // The next argument is taken as the value whatever it looks like, so "-o -out" names
            // the folder "-out".
            values[argument] = argv[++i];
        } else {
            // A later repeat of any value option simply replaces the stored value, but an unknown
            // one ends parsing here.
            error = "unknown option " + argument + " (see --help)";
            return false;
        }
    }

    // The preset goes first so that every option given after it is applied on top of it.
    if (!apply_preset_option(values, positions, user_presets, options, error)) return false;
    ConversionSettings& settings = options.settings;
    // -o wins when both spellings are given; with neither, the empty value gives the "no output
    // folder" error below.
    const std::string folder = values.count("-o") ? values["-o"] : values["--output-folder"];
    // The folder is kept as typed apart from surrounding spaces; run_batch_cli makes it absolute
    // later.
    settings.output_folder = trimmed(folder);
    if (settings.output_folder.empty()) {
        error = "no output folder: give one with -o FOLDER";
        return false;
    }
    if (values.count("--file-format")) {
        // The file format comes before the audio format and the choice options because their lists
        // depend on it.
        const int index = find_choice(file_format_choices(), values["--file-format"]);
        if (index < 0) {
            error = "invalid value \"" + values["--file-format"] + "\" for --file-format; allowed values: " +
                    allowed_values(file_format_choices());
            return false;
        }
        apply_file_format(settings, index);
    }
    if (values.count("--audio-format")) {
        // The list of audio formats depends on the file format chosen just above or set by the
        // preset.
        const ChoiceList& formats = audio_format_choices(settings.file_format);
        const int index = find_choice(formats, values["--audio-format"]);
        if (index < 0) {
            error = "invalid audio format \"" + values["--audio-format"] + "\"; allowed values" +
                    (is_mp4_format(settings.file_format) ? " with MP4" : "") + ": " + allowed_values(formats);
            return false;
        }
        apply_audio_format(settings, index);
    }
    for (const ChoiceOption& option : CHOICE_OPTIONS) {
        if (!values.count(option.name)) continue;
        std::string value = values[option.name];
        // "1" and "2" are turned into the item names first; find_choice would otherwise compare
        // them as numbers with items that have none.
        if (option.name == std::string("--channels") && (value == "1" || value == "2"))
            value = value == "1" ? "Mono" : "Stereo";
        // The list is taken from the settings as they now stand, so it follows the file and audio
        // formats applied above.
        const ChoiceList& list = option.list(settings);
        const int index = find_choice(list, value);
        if (index < 0) {
            // The hint names the format that narrowed the list: MP4 for any option, AMR-NB only
            // for the options that follow the audio format.
            const char* qualifier = is_mp4_format(settings.file_format) ? " with MP4"
                                    : option.follows_audio_format && settings.audio_format == AUDIO_AMR_NB ? " with AMR-NB"
                                                                                                           : "";
            error = std::string("invalid value \"") + value + "\" for " + option.name + "; allowed values" + qualifier +
                    ": " + allowed_values(list);
            return false;
        }
        // `index` is valid here, since find_choice returned an index into this same list.
        option.store(settings, list, index);
    }
    // Run after the choice loop so that the presence of --video-bit-rate can be checked against
    // it.
    if (!parse_quality(values, settings, error)) return false;
    // The number is parsed straight into settings.volume; a bad value returns an error before the
    // settings are used.
    if (values.count("--volume") && !parse_whole_number(values["--volume"], VOLUME_MIN, VOLUME_MAX, settings.volume)) {
        error = "invalid value \"" + values["--volume"] + "\" for --volume; allowed values: a whole number from " +
                std::to_string(VOLUME_MIN) + " to " + std::to_string(VOLUME_MAX);
        return false;
    }
    if (values.count("--loudness") && !parse_loudness(values["--loudness"], settings.loudness)) {
        error = "invalid value \"" + values["--loudness"] + "\" for --loudness; allowed values: off, or a target in LUFS, "
                "a whole number from " + std::to_string(LOUDNESS_MIN) + " to " + std::to_string(LOUDNESS_MAX);
        return false;
    }
    // -j wins over --jobs when both are given; with neither, options.simultaneous_jobs keeps its
    // default.
    const auto jobs_value = values.count("-j") ? values.find("-j") : values.find("--jobs");
    const std::string jobs = jobs_value == values.end() ? "" : jobs_value->second;
    // The allowed range is 1 to MAX_SIMULTANEOUS_JOBS; the error names "--jobs" for either
    // spelling.
    if (jobs_value != values.end() && !parse_whole_number(jobs, 1, MAX_SIMULTANEOUS_JOBS, options.simultaneous_jobs)) {
        error = "invalid value \"" + jobs + "\" for --jobs; allowed values: a whole number from 1 to " +
                std::to_string(MAX_SIMULTANEOUS_JOBS);
        return false;
    }
    // parse_size_limit reads the text into settings.max_size_bytes; the error lists the decimal
    // units and "none".
    if (values.count("--max-size") && !parse_size_limit(values["--max-size"], settings.max_size_bytes)) {
        error = "invalid value \"" + values["--max-size"] + "\" for --max-size; allowed values: a size such as 300K, "
                "16M or 1.5G (K = 1000 bytes, M = 1,000,000 bytes, G = 1,000,000,000 bytes), or none";
        return false;
    }
    // The word must be one of keep, replace or skip, exactly as written.
    if (values.count("--if-exists") && !parse_if_exists(values["--if-exists"], settings.existing_files)) {
        error = "invalid value \"" + values["--if-exists"] + "\" for --if-exists; allowed values: keep, replace, skip";
        return false;
    }
    if (values.count("--subtitles")) {
        // A track number or a language is checked against each file when it is read; a file once,
        // here, for the whole batch.
        const std::string& request = values["--subtitles"];
        // A request that does not name a subtitle file skips this check and is kept as typed for
        // the per-file matching.
        SubtitleChoice choice;
        std::string reason;
        // An empty track list is passed because only the file itself can be checked before any
        // source is read.
        if (names_subtitle_file(request) && !choose_subtitles(request, {}, choice, reason)) {
            error = "invalid value \"" + request + "\" for --subtitles (" + reason +
                    "); allowed values: none, a subtitle track number, a language code such as fr, fre or fra, "
                    "or a .srt, .ass, .ssa or .vtt file";
            return false;
        }
        // For a file request the file is stored from choice.file; otherwise, or when choice.file
        // stays empty, the request text is stored.
        options.subtitles = choice.file.empty() ? request : choice.file;
    }
    // The part is checked before the sound choice, and the first failure keeps its own message in
    // `error`.
    if (!parse_part(values, options.choices, error) || !parse_sound_choice(values, options, error)) return false;
    if (values.count("--crop")) {
        const std::string& crop = values["--crop"];
        // Only the exact words "auto" and "off" are accepted; without --crop, black_bar_crop keeps
        // its preset or default value.
        if (crop != "auto" && crop != "off") {
            error = "invalid value \"" + crop + "\" for --crop; allowed values: auto, off";
            return false;
        }
        settings.black_bar_crop = crop == "auto" ? BlackBarCrop::Automatic : BlackBarCrop::Off;
    }
    // Checked last, so a bad option is reported before a missing file list.
    if (options.files.empty()) {
        error = "no files to convert";
        return false;
    }
    return true;
}

std::string batch_cli_help(const std::string& program_name) {
    // The MP4 lines of the help are built from this AAC-LC choice list in the MP4 format.
    const AudioChoices& mp4_audio = audio_choices(AUDIO_AAC_LC, FILE_FORMAT_MP4);
    // The allowed values, ranges and defaults shown come from the same lists and constants that
    // parsing checks against, so the help follows any change to them.
    return "usage: " + program_name + " --batch -o FOLDER [options] FILE...\n"
        "Converts every FILE into FOLDER/<title>.3gp (MPEG-4 video, AAC-LC or AMR-NB audio), .3g2 (the\n"
        "same in the 3GPP2 container) or .mp4 (H.264 video, AAC-LC audio), several at once, with a\n"
        "progress bar per file and one for the whole batch.\n"
        "\n"
        "  -o, --output-folder FOLDER  where the files go (created if missing)\n"
        "  --file-format FORMAT        " + allowed_values(file_format_choices()) + " (or MP4); default \"3GPP\"\n"
        "  --audio-format FORMAT       " + allowed_values(audio_format_choices()) + "; default \"AAC-LC\"; MP4: \"AAC-LC\"\n"
        "  --sample-rate HZ            AAC-LC: " + allowed_values(audio_choices(AUDIO_AAC_LC).sample_rates) +
        "; default \"22050\"\n"
        "                              AMR-NB: \"8000\"\n"
        "                              MP4: " + allowed_values(mp4_audio.sample_rates) + "; default \"" +
        mp4_audio.sample_rates.default_item() + "\"\n"
        "  --audio-bit-rate KBITS      AAC-LC: " + allowed_values(audio_choices(AUDIO_AAC_LC).audio_bit_rates) +
        "; default \"48\"\n"
        "                              AMR-NB: " + allowed_values(audio_choices(AUDIO_AMR_NB).audio_bit_rates) +
        "; default \"12.200\"\n"
        "                              MP4: " + allowed_values(mp4_audio.audio_bit_rates) + "; default \"" +
        mp4_audio.audio_bit_rates.default_item() + "\"\n"
        "  --channels CHANNELS         \"Mono\" (or 1), \"Stereo\" (or 2); AMR-NB: \"Mono\"; default \"Stereo\"\n"
        "  --volume N                  " + std::to_string(VOLUME_MIN) + " to " + std::to_string(VOLUME_MAX) +
        "; default 0 (unchanged)\n"
        "  --loudness TARGET|off       even out the loudness to TARGET LUFS, " + std::to_string(LOUDNESS_MIN) + " to " +
        std::to_string(LOUDNESS_MAX) + " (" + std::to_string(LOUDNESS_DEFAULT) + " suits phones),\n"
        "                              true peak at most -1 dBTP; the volume applies on top; default off\n"
        "  --picture-size SIZE         " + allowed_values(picture_size_choices()) +
        " (or 128x96, 176x144, 352x288, 320x240); default \"176 x 144 QCIF\"\n"
        "                              MP4: " + allowed_values(picture_size_choices(FILE_FORMAT_MP4)) +
        " (or WxH); default \"" + picture_size_choices(FILE_FORMAT_MP4).default_item() + "\"\n"
        "  --frame-rate FPS            " + allowed_values(frame_rate_choices()) + "; default \"15\"\n"
        "                              MP4 also \"Same as source\", its default\n"
        "  --video-bit-rate KBITS      " + allowed_values(video_bit_rate_choices()) + "; default \"200\"\n"
        "                              MP4: " + allowed_values(video_bit_rate_choices(FILE_FORMAT_MP4)) +
        "; default by picture size\n"
        "  --quality N|LEVEL           MP4: every picture at the same quality instead of a bit rate, so\n"
        "                              still scenes make small files and busy ones get the bits they\n"
        "                              need (at most what the H.264 level lets phones play): " + quality_values() +
        "; default off; with --max-size not used\n"
        "  --max-size SIZE             no file larger than SIZE bytes: 300K, 16M, 1.5G (decimal units:\n"
        "                              K = 1000 bytes, M = 1,000,000 bytes, G = 1,000,000,000 bytes);\n"
        "                              each file is made in two passes at the video bit rate that fills\n"
        "                              it, with frame rate, picture size and audio rate lowered where the\n"
        "                              picture would not stay legible; --video-bit-rate is then not used;\n"
        "                              default none\n"
        "  --zoom-mode MODE            " + allowed_values(zoom_mode_choices()) + " (or panscan); default \"LetterBox\"\n"
        "  --orientation ORIENTATION   MP4: " + allowed_values(orientation_choices()) + "; default \"" +
        orientation_choices().default_item() + "\"\n"
        "                              (a portrait source makes a portrait file); 3GP is always landscape\n"
        "  --start TIME                each file from this time on (seconds, MM:SS or H:MM:SS, with an\n"
        "                              optional fraction: 70, 1:10, 0:01:10.5); default its start\n"
        "  --end TIME                  each file up to this time; default its end\n"
        "  --duration TIME             each file for this long from --start (instead of --end)\n"
        "  --audio-track N             the file's N-th sound track (1 for the first)\n"
        "  --audio-language CODE       the sound track in this language where a file has one (ISO 639:\n"
        "                              fr, fre or fra); default the track flagged default, else the first\n"
        "  --subtitles none|N|CODE|FILE\n"
        "                              subtitles burned into the picture: none (the default), the\n"
        "                              file's subtitle track N (0 is the first), its first track in the\n"
        "                              language CODE (ISO 639, e.g. fr, fre or fra; none where a file has\n"
        "                              no such track), or a .srt, .ass, .ssa or .vtt FILE for every file\n"
        "  --preset NAME               start from a preset (name or its unique beginning, any case):\n"
        "                              it sets every option above; options after it change it\n"
        "  --list-presets              list the presets and what each sets, and convert nothing\n"
        "  --crop auto|off             black bars baked into a source's picture: cropped where every\n"
        "                              sampled picture shows them (the default), or kept\n"
        "  --if-exists keep|replace|skip\n"
        "                              when FOLDER already holds a file of the same name: keep both\n"
        "                              (the new one is named \"title (2)\" and so on; the default),\n"
        "                              replace it, or skip that source\n"
        "  --dry-run                   list each source, its output file and its estimated size,\n"
        "                              and the total; converts nothing and creates no folder\n"
        "  -j, --jobs N                files converted at once, 1 to " + std::to_string(MAX_SIMULTANEOUS_JOBS) +
        "; default: one per processor core\n"
        "  -h, --help                  show this text\n"
        "\n"
        "Values match case-insensitively; numbers may be given without their label (24 for \"24 (Film)\").\n"
        "Ctrl+C stops the batch: the files being converted are stopped and leave nothing behind,\n"
        "finished files are kept, the rest are not started. Each file's converter output is kept in a\n"
        "log under $XDG_STATE_HOME/quillmere/logs (default ~/.local/state/quillmere/logs).\n"
        "Exit status: 0 when every file was converted, 1 when any failed or was stopped, 2 for a bad\n"
        "command line, 128 + the signal's number after Ctrl+C (130) or a termination signal (143 for\n"
        "SIGTERM).\n";
}

#include <strings.h>

#include <cctype>
#include <cstring>

#include "options/generic_options.h"
#include "options/option_handlers.h"
#include "options/option_ranges.h"

namespace {

constexpr int kind_flags[KIND_COUNT] = {AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0,
                                         AV_OPT_FLAG_SUBTITLE_PARAM};

// Options whose classic name the library now spells differently.
struct RenamedOption {
    const char* classic;
    const char* current;
};
constexpr RenamedOption renamed_options[] = {{"gop", "g"}};

// Classic codec flags that the library now offers as private options of the encoders that
// support them.
struct MovedFlag {
    const char* flag;
    const char* option;
};
constexpr MovedFlag moved_flags[] = {{"scan_offset", "scan_offset"}};

bool is_identifier(const char* text) {
    if (!isalpha(static_cast<unsigned char>(text[0])) && text[0] != '_') return false;
    for (const char* c = text; *c; ++c)
        if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    return true;
}

// Whether `value` is a name that the numeric `option` does not define on `object`. Setting it
// would fail anyway; checking first keeps the library from logging an error for every context
// that is only being tried.
bool is_unknown_constant(void* object, const AVOption* option, const char* value, int search_flags) {
    switch (option->type) {
        case AV_OPT_TYPE_INT:
        case AV_OPT_TYPE_INT64:
        case AV_OPT_TYPE_UINT64:
        case AV_OPT_TYPE_FLAGS: break;
        default: return false;
    }
    if (!option->unit || !is_identifier(value)) return false;
    for (const char* word : {"default", "max", "min", "none", "all"})
        if (strcmp(value, word) == 0) return false;
    return !av_opt_find(object, value, option->unit, 0, search_flags);
}

// Sets the option where `object` has it and the value can be valid; returns the option set.
const AVOption* try_set(void* object, const char* name, const char* value, int search_flags = 0) {
    const AVOption* option = av_opt_find(object, name, nullptr, 0, search_flags);
    if (!option || is_unknown_constant(object, option, value, search_flags)) return nullptr;
    return av_opt_set(object, name, value, search_flags) >= 0 ? option : nullptr;
}

const char* current_name(const char* name) {
    for (const RenamedOption& renamed : renamed_options)
        if (strcmp(name, renamed.classic) == 0) return renamed.current;
    return name;
}

// The classic command line gives the video bit rate as "b" and the audio one as "ab". The library
// now flags "b" for audio too and both write the same field, so "b" must stay with video or it
// would overwrite the audio bit rate.
bool applies_to_kind(const char* name, int kind) {
    return strcmp(name, "b") != 0 || kind == KIND_VIDEO;
}

// Steps through the codec templates by kind, then the format and scaler templates, then the
// kind-prefixed spelling ("vxxx", "axxx", "sxxx"). Returns the option set, or nullptr.
const AVOption* set_on_templates(const char* name, const char* value) {
    const AVOption* outcome = nullptr;
    AVCodecContext* video_template = engine.codec_templates[KIND_VIDEO].get();
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        AVCodecContext* kind_template = engine.codec_templates[kind].get();
        if (!video_template || !kind_template || !applies_to_kind(name, kind)) continue;
        const AVOption* option = av_opt_find(video_template, name, nullptr, kind_flags[kind], 0);
        if (!option) continue;
        outcome = try_set(kind_template, name, value) ? option : nullptr;
    }
    if (outcome) return outcome;

    for (void* holder : {static_cast<void*>(engine.format_template.get()),
                         static_cast<void*>(engine.scaler_template.get())}) {
        if (!holder) continue;
        if (const AVOption* option = try_set(holder, name, value)) return option;
    }

    int kind = -1;
    if (name[0] == 'a') kind = KIND_AUDIO;
    if (name[0] == 'v') kind = KIND_VIDEO;
    if (name[0] == 's') kind = KIND_SUBTITLE;
    if (kind < 0 || !engine.codec_templates[kind]) return nullptr;
    return try_set(engine.codec_templates[kind].get(), name + 1, value);
}

bool encoder_accepts(const AVCodec* codec, const char* name, const char* value) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    return context && try_set(context.get(), name, value, AV_OPT_SEARCH_CHILDREN);
}

// Whether some encoder of the library takes the option privately: either the name is one of its
// private options, or the name is a generic option whose named value only the encoder defines
// (the AAC profiles for "profile").
bool some_encoder_accepts(const char* name, const char* value) {
    AVCodecContext* video_template = engine.codec_templates[KIND_VIDEO].get();
    const AVOption* generic = video_template ? av_opt_find(video_template, name, nullptr, 0, 0) : nullptr;
    const char* unit = generic ? generic->unit : nullptr;
    void* iterator = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iterator)) {
        if (!av_codec_is_encoder(codec) || !codec->priv_class) continue;
        const AVClass* private_class = codec->priv_class;
        const bool offered = av_opt_find(&private_class, name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) ||
                             (unit && av_opt_find(&private_class, value, unit, 0, AV_OPT_SEARCH_FAKE_OBJ));
        if (offered && encoder_accepts(codec, name, value)) return true;
    }
    return false;
}

bool some_muxer_accepts(const char* name, const char* value) {
    void* iterator = nullptr;
    while (const AVOutputFormat* muxer = av_muxer_iterate(&iterator)) {
        if (!muxer->priv_class) continue;
        const AVClass* private_class = muxer->priv_class;
        if (!av_opt_find(&private_class, name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)) continue;
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, muxer, nullptr, nullptr) < 0) continue;
        FormatContextPtr context(raw);
        if (context->priv_data && try_set(context->priv_data, name, value)) return true;
    }
    return false;
}

struct FlagsSplit {
    std::string rest;  // the flags the templates still know, with their signs
    std::vector<std::pair<std::string, std::string>> moved;
};

FlagsSplit split_moved_flags(const char* value) {
    FlagsSplit split;
    const char* position = value;
    while (*position) {
        char sign = 0;
        if (*position == '+' || *position == '-') sign = *position++;
        const size_t length = strcspn(position, "+-");
        const std::string token(position, length);
        position += length;
        const MovedFlag* moved = nullptr;
        for (const MovedFlag& candidate : moved_flags)
            if (strcasecmp(token.c_str(), candidate.flag) == 0) moved = &candidate;
        if (moved) {
            split.moved.emplace_back(moved->option, sign == '-' ? "0" : "1");
        } else {
            if (sign) split.rest += sign;
            split.rest += token;
        }
    }
    return split;
}

int set_flags_with_moved(const char* value) {
    FlagsSplit split = split_moved_flags(value);
    if (!split.rest.empty()) {
        const AVOption* option = set_on_templates("flags", split.rest.c_str());
        if (!option) return -1;
        engine.generic_option_names.emplace_back(option->name);
    }
    for (auto& moved : split.moved) {
        engine.generic_option_names.push_back(moved.first);
        engine.private_codec_options.push_back(std::move(moved));
    }
    return 0;
}

void copy_option_value(void* source, void* target, const AVOption* option) {
    const char* name = option->name;
    switch (option->type) {
        case AV_OPT_TYPE_FLAGS:
        case AV_OPT_TYPE_INT:
        case AV_OPT_TYPE_INT64:
        case AV_OPT_TYPE_UINT64:
        case AV_OPT_TYPE_BOOL:
        case AV_OPT_TYPE_DURATION:
        case AV_OPT_TYPE_PIXEL_FMT:
        case AV_OPT_TYPE_SAMPLE_FMT: {
            int64_t number = 0;
            if (av_opt_get_int(source, name, 0, &number) >= 0) av_opt_set_int(target, name, number, 0);
            break;
        }
        case AV_OPT_TYPE_FLOAT:
        case AV_OPT_TYPE_DOUBLE: {
            double number = 0;
            if (av_opt_get_double(source, name, 0, &number) >= 0) av_opt_set_double(target, name, number, 0);
            break;
        }
        case AV_OPT_TYPE_RATIONAL:
        case AV_OPT_TYPE_VIDEO_RATE: {
            AVRational number{0, 1};
            if (av_opt_get_q(source, name, 0, &number) >= 0) av_opt_set_q(target, name, number, 0);
            break;
        }
        default: {
            uint8_t* text = nullptr;
            if (av_opt_get(source, name, 0, &text) >= 0 && text)
                av_opt_set(target, name, reinterpret_cast<const char*>(text), 0);
            av_free(text);
            break;
        }
    }
}

// A library option with a narrower range of its own must get a value inside it. The value may be
// an expression, so it is read back from a context that evaluated it; a value the library itself
// refuses is left to the usual lookup.
void check_library_range(const char* name, const char* value) {
    const NumericRange* range = library_option_range(name);
    if (!range) return;
    CodecContextPtr scratch(avcodec_alloc_context3(nullptr));
    double number = 0.0;
    if (!scratch || av_opt_set(scratch.get(), name, value, 0) < 0 ||
        av_opt_get_double(scratch.get(), name, 0, &number) < 0)
        return;
    if (!(number >= range->min && number <= range->max)) option_value_out_of_range(name);
}

}  // namespace

int set_generic_option(const char* given_name, const char* value) {
    const char* name = current_name(given_name);
    if (strcmp(name, "level") == 0) check_level_text(value);
    check_library_range(name, value);
    if (strcmp(name, "flags") == 0) return set_flags_with_moved(value);

    if (const AVOption* option = set_on_templates(name, value)) {
        engine.generic_option_names.emplace_back(option->name);
        return 0;
    }
    if (some_encoder_accepts(name, value)) {
        engine.generic_option_names.emplace_back(name);
        engine.private_codec_options.emplace_back(name, value);
        return 0;
    }
    if (some_muxer_accepts(name, value)) {
        engine.generic_option_names.emplace_back(name);
        engine.private_format_options.emplace_back(name, value);
        return 0;
    }
    return -1;
}

void copy_generic_options(void* source, void* target, int required_flags) {
    if (!source || !target) return;
    for (const std::string& name : engine.generic_option_names) {
        const AVOption* option = av_opt_find(source, name.c_str(), nullptr, required_flags, 0);
        if (!option || !av_opt_find(target, name.c_str(), nullptr, required_flags, 0)) continue;
        copy_option_value(source, target, option);
    }
}

void apply_private_codec_options(AVCodecContext* encoder) {
    for (const auto& [name, value] : engine.private_codec_options)
        try_set(encoder, name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
}

void apply_private_format_options(AVFormatContext* output) {
    if (!output->priv_data) return;
    for (const auto& [name, value] : engine.private_format_options) try_set(output->priv_data, name.c_str(), value.c_str());
}

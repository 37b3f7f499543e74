/*
 * Picks where burned-in subtitles come from and hands them to the text renderer or the bitmap
 * overlay. A file is opened and probed only to check that it holds a text subtitle stream, and its
 * character set is guessed for the renderer. A track of the input is found by its index among the
 * subtitle streams and routed by its codec's text or bitmap property. Every unusable source ends
 * the run through engine_fatal; only a text track asked for forced subtitles but not flagged
 * forced gives nullptr.
 */
#include "picture/subtitle_burn_in.h"

#include "cvtr.h"
#include "picture/subtitle_charset.h"

namespace {

// n counts subtitle streams only: with streams video, subtitle, audio, subtitle, n = 1 returns the
// fourth stream. A negative n never reaches 0 and gives nullptr.
const AVStream* nth_subtitle_stream(const AVFormatContext* input, int n) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
        if (n-- == 0) return input->streams[i];
    }
    return nullptr;
}

int subtitle_stream_count(const AVFormatContext* input) {
    int count = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        count += input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    return count;
}

// False for a codec without a descriptor.
bool has_property(const AVStream* stream, int property) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    return descriptor && (descriptor->props & property);
}

// A path given as "file:" keeps names with a colon from being read as a protocol.
InputContextPtr open_subtitle_file(const std::string& path) {
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + path;
    const int status = avformat_open_input(&context, url.c_str(), nullptr, nullptr);
    if (status < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(status, reason, sizeof reason);
        engine_fatal(1, "-burnsubs: %s: %s\n", path.c_str(), reason);
    }
    // The file's owner closes it on return; burn_in_file keeps it only long enough to check the
    // stream.
    InputContextPtr file(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        engine_fatal(1, "-burnsubs: %s: could not read the subtitles\n", path.c_str());
    return file;
}

std::unique_ptr<SubtitleBurnIn> burn_in_file(const BurnInSource& source, const BurnInCanvas& canvas) {
    // Forced marks are checked only on tracks, so asking for them with a file is refused before
    // the file is opened.
    if (source.forced_only) engine_fatal(1, "-burnsubs_forced applies to a subtitle track of the input (-burnsubs_track)\n");
    const InputContextPtr file = open_subtitle_file(source.file);
    const AVStream* stream = nth_subtitle_stream(file.get(), 0);
    if (!stream) engine_fatal(1, "-burnsubs: %s: no subtitles found in the file\n", source.file.c_str());
    if (!has_property(stream, AV_CODEC_PROP_TEXT_SUB))
        engine_fatal(1, "-burnsubs: %s: not a text subtitle file\n", source.file.c_str());
    // The probed file is closed on return; only the path, through source, and the guessed charset
    // reach the renderer.
    return make_text_subtitle_renderer(source, canvas, detect_subtitle_file_charset(source.file));
}

std::unique_ptr<SubtitleBurnIn> burn_in_track(const BurnInSource& source, const BurnInCanvas& canvas) {
    const AVStream* stream = nth_subtitle_stream(source.input, source.track);
    if (!stream)
        engine_fatal(1, "-burnsubs_track: input file #0 has no subtitle track %d (it has %d)\n", source.track,
                     subtitle_stream_count(source.input));
    if (has_property(stream, AV_CODEC_PROP_TEXT_SUB)) {
        // Text cues carry no forced mark of their own: only a track flagged forced as a whole is.
        if (source.forced_only && !(stream->disposition & AV_DISPOSITION_FORCED)) {
            av_log(nullptr, AV_LOG_WARNING, "subtitle track %d is not flagged forced: no subtitles drawn\n",
                   source.track);
            return nullptr;
        }
        // An empty charset leaves the renderer without a character-set conversion option.
        return make_text_subtitle_renderer(source, canvas, {});
    }
    // Bitmap tracks go to the overlay; forced_only is not checked here for them.
    if (has_property(stream, AV_CODEC_PROP_BITMAP_SUB)) return make_bitmap_subtitle_overlay(source, canvas);
    engine_fatal(1, "-burnsubs_track: subtitle track %d (%s) cannot be drawn\n", source.track,
                 avcodec_get_name(stream->codecpar->codec_id));
}

}  // namespace

// A non-empty file name takes precedence over any track set in source.
std::unique_ptr<SubtitleBurnIn> make_subtitle_burn_in(const BurnInSource& source, const BurnInCanvas& canvas) {
    if (!source.file.empty()) return burn_in_file(source, canvas);
    return burn_in_track(source, canvas);
}

/*
 * Lists a file's tracks in one pass over its streams: the first video stream that is not attached
 * cover art, and every sound and subtitle stream, each with language, codec name, title and
 * disposition flags from the stream's metadata and codec parameters. Streams of other kinds are
 * passed over.
 */
#include "stream_tracks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

std::string tag(const AVStream* stream, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(stream->metadata, key, nullptr, 0);
    // A missing tag or value gives "", so fields are never null.
    return entry && entry->value ? entry->value : "";
}

// "und" is the containers' word for a language nobody stated.
std::string language(const AVStream* stream) {
    std::string value = tag(stream, "language");
    return value == "und" ? "" : value;
}

std::string codec_name(const AVCodecParameters* par) {
    const char* name = avcodec_get_name(par->codec_id);
    return name ? name : "";
}

// Text subtitles carry the text itself; the others are pictures of it.
bool is_text_subtitle(AVCodecID id) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    // A codec without a descriptor counts as text; only codecs flagged as bitmap subtitles count
    // as pictures.
    return !descriptor || (descriptor->props & AV_CODEC_PROP_BITMAP_SUB) == 0;
}

}  // namespace

StreamTracks list_stream_tracks(const AVFormatContext* input) {
    StreamTracks tracks;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        const int index = static_cast<int>(i);
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Attached cover pictures are passed over, and later video streams do not replace the
            // first one found.
            if (tracks.video_index < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) tracks.video_index = index;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            // `index` stays the file's stream index, not the track's place in the list.
            tracks.sound.push_back({index, language(stream), codec_name(par), par->ch_layout.nb_channels,
                                    tag(stream, "title"), (stream->disposition & AV_DISPOSITION_DEFAULT) != 0,
                                    (stream->disposition & AV_DISPOSITION_COMMENT) != 0,
                                    (stream->disposition & AV_DISPOSITION_HEARING_IMPAIRED) != 0});
        } else if (par->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            tracks.subtitles.push_back({index, language(stream), codec_name(par), tag(stream, "title"),
                                        (stream->disposition & AV_DISPOSITION_FORCED) != 0,
                                        is_text_subtitle(par->codec_id)});
        }
    }
    return tracks;
}

/*
 * Opens a source with libavformat and lists its subtitle streams in stream order, with each one's
 * language tag and its forced and default flags.
 */
#include "planning/subtitle_tracks.h"

#include "owners.h"

std::vector<SubtitleTrack> read_subtitle_tracks(const std::string& path) {
    std::vector<SubtitleTrack> tracks;
    AVFormatContext* opened = nullptr;
    // "file:" keeps a name with a colon from being read as a protocol.
    const std::string url = "file:" + path;
    if (avformat_open_input(&opened, url.c_str(), nullptr, nullptr) < 0) return tracks;
    // The opened input is held by InputContextPtr from here to every return below.
    const InputContextPtr input(opened);
    // A failed stream-info read gives an empty list, the same as an unreadable file.
    if (avformat_find_stream_info(opened, nullptr) < 0) return tracks;
    for (unsigned i = 0; i < opened->nb_streams; ++i) {
        const AVStream* stream = opened->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
        SubtitleTrack track;
        // A stream without a language tag keeps SubtitleTrack's default language.
        if (const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0))
            track.language = language->value;
        track.forced = (stream->disposition & AV_DISPOSITION_FORCED) != 0;
        track.is_default = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

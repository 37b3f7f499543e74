// The sound and subtitle tracks a source offers, as the user picks among them: read from the
// container once, with the file's other facts.
#pragma once

#include <string>
#include <vector>

struct AVFormatContext;

// One sound track. `index` is the stream's index in the file (the engine's "-map 0:index").
struct SoundTrack {
    int index = 0;
    std::string language;  // the container's tag as stored ("eng", "fre", "fr"); empty unknown
    std::string codec;     // the decoder's short name ("aac", "ac3")
    int channels = 0;      // 0 unknown
    std::string title;     // empty when the file names none
    bool is_default = false;
    bool commentary = false;
    bool hearing_impaired = false;
};

// One subtitle track. `index` is the stream's index in the file.
struct SubtitleTrack {
    int index = 0;
    std::string language;
    std::string codec;     // "subrip", "ass", "mov_text", "dvd_subtitle", "hdmv_pgs_subtitle", ...
    std::string title;
    bool forced = false;
    bool text = true;      // text the renderer draws; false: pictures (DVD, PGS, DVB)
};

struct StreamTracks {
    int video_index = -1;  // the first picture stream (cover art aside); -1 none
    std::vector<SoundTrack> sound;
    std::vector<SubtitleTrack> subtitles;
};

// The tracks of an opened file whose stream information was read, in stream order.
StreamTracks list_stream_tracks(const AVFormatContext* input);

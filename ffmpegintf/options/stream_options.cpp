/*
 * Turns the stream options into engine settings: codec choices and tags per media kind, stream and
 * metadata mappings, and new streams on the most recent output file. Mappings are parsed from
 * numbers separated by single characters into fixed tables of MAX_FILES entries. The new-stream
 * options need an output file to have been given before them.
 */
#include <cstdlib>
#include <cstring>

#include "cvtr.h"
#include "options/option_handlers.h"
#include "files/output_open.h"

namespace {

// "copy" sets the copy flag and leaves the name empty. Any other text becomes the name and leaves
// the flag as it was.
void choose_codec(const char* arg, std::string& name, int& copy) {
    name.clear();
    if (strcmp(arg, "copy") == 0)
        copy = 1;
    else
        name = arg;
}

// A number in any C base, or else the FourCC of the first four characters (first in the lowest
// byte), so "0x34363258" and "XVID"-style texts both work.
int parse_codec_tag(const char* arg) {
    char* tail = nullptr;
    const long number = strtol(arg, &tail, 0);
    if (tail != arg && *tail == '\0') return static_cast<int>(number);
    const size_t length = strlen(arg);
    uint32_t tag = 0;
    // The characters are packed from the lowest byte up, so "XVID" gives 'X' | 'V'<<8 | 'I'<<16 |
    // 'D'<<24. Shorter text leaves the high bytes zero, and an empty text gives 0.
    for (size_t i = 0; i < 4 && i < length; ++i) tag |= static_cast<uint32_t>(static_cast<unsigned char>(arg[i])) << (8 * i);
    return static_cast<int>(tag);
}

// Reads an index in any C base and steps over one separator character if one follows.
int read_index(const char*& position) {
    char* tail = nullptr;
    const long value = strtol(position, &tail, 0);
    // Only the number is consumed; the separator is left for skip_separator. Text with no number
    // leaves position unmoved and gives 0.
    position = tail;
    return static_cast<int>(value);
}

bool skip_separator(const char*& position) {
    if (*position == '\0') return false;
    ++position;
    return true;
}

OutputFile& last_output() {
    if (engine.output_file_count == 0) engine_fatal(1, "At least one output file must be specified\n");
    return *engine.output_files[engine.output_file_count - 1];
}

}  // namespace

void opt_video_codec(const char* arg) { choose_codec(arg, engine.vcodec, engine.vcodec_copy); }
void opt_audio_codec(const char* arg) { choose_codec(arg, engine.acodec, engine.acodec_copy); }
void opt_subtitle_codec(const char* arg) { choose_codec(arg, engine.scodec, engine.scodec_copy); }

void opt_video_tag(const char* arg) { engine.vtag = parse_codec_tag(arg); }
void opt_audio_tag(const char* arg) { engine.atag = parse_codec_tag(arg); }

void opt_new_video_stream(const char*) { add_video_stream(last_output()); }
void opt_new_audio_stream(const char*) { add_audio_stream(last_output()); }
void opt_new_subtitle_stream(const char*) { add_subtitle_stream(last_output()); }

void opt_map(const char* arg) {
    if (engine.map_count >= MAX_FILES) engine_fatal(1, "Too many stream mappings (at most %d)\n", MAX_FILES);
    StreamMapping& mapping = engine.map[engine.map_count++];
    const char* position = arg;
    mapping.file_index = read_index(position);
    skip_separator(position);
    mapping.stream_index = read_index(position);
    // "0:1" maps file 0 stream 1 and syncs to the same stream. "0:1:2:0" syncs to file 2 stream 0.
    // Any character after the stream index starts the sync pair.
    if (skip_separator(position)) {
        mapping.sync_file_index = read_index(position);
        skip_separator(position);
        mapping.sync_stream_index = read_index(position);
    } else {
        mapping.sync_file_index = mapping.file_index;
        mapping.sync_stream_index = mapping.stream_index;
    }
}

void opt_map_meta_data(const char* arg) {
    if (engine.map_meta_data_count >= MAX_FILES)
        engine_fatal(1, "Too many metadata mappings (at most %d)\n", MAX_FILES);
    MetadataMapping& mapping = engine.map_meta_data[engine.map_meta_data_count++];
    const char* position = arg;
    // The output file index comes first and the input file index second, as in "1:0".
    mapping.out_file = read_index(position);
    skip_separator(position);
    mapping.in_file = read_index(position);
}

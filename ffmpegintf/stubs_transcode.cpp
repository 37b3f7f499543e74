// Placeholder definitions; replaced by the real files of this area.
#include "packet_writer.h"
#include "quit_control.h"
#include "transcode.h"
// 262144 (2^18).
int encode_buffer_size = 262144;
// Gives -12 for any files and mappings, without reading or writing.
int transcode(OutputFile**, int, InputFile**, int, const StreamMapping*, int) { return -12; }
// Drops the packet and gives 0.
int process_input_packet(std::vector<SourceStream>&, int, std::vector<TargetStream>&, const AVPacket*) { return 0; }
// Wall-clock time in microseconds from av_gettime.
int64_t wall_clock_us() { return av_gettime(); }
void write_packet(OutputFile&, AVPacket*, TargetStream&) {}
void output_subtitle(OutputFile&, TargetStream&, SourceStream&, AVSubtitle*, int64_t) {}
// Gives -1 for any file.
int copy_streams_from_file(OutputFile&, const char*) { return -1; }
int quit_key_check() { return 0; }
int engine_interrupt_callback(void*) { return 0; }
void install_signal_handlers() {}
void on_termination_signal(int) {}
void engine_request_stop() {}
// Never reports a stop, and engine_request_stop changes nothing.
bool engine_stop_requested() { return false; }

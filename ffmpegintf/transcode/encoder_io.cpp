/*
 * Sends frames to an encoder and carries each packet it returns to the muxer, with sound
 * optionally encoded on a separate thread. encode_and_write either submits the frame to the
 * target's AudioEncodeThread or encodes it inline. Every packet passes through deliver, which
 * fills target.coded, appends pass statistics for video, rescales timestamps and calls
 * write_packet. Packets made by the threads are collected by write_audio_from_threads, and a
 * file-level flag stops a write reached from inside it from starting it again.
 */
#include "transcode/encoder_io.h"

#include <cstring>
#include <system_error>

#include "files/packet_writer.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

void read_coded_picture_info(const AVPacket& packet, CodedPictureInfo& coded) {
    coded.key_frame = (packet.flags & AV_PKT_FLAG_KEY) != 0;
    coded.pts = packet.pts;
    size_t size = 0;
    const uint8_t* stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
    // Under 5 bytes there is no picture type byte at stats[4]; the packet is marked invalid, but
    // the key flag and pts set above still stand.
    if (!stats || size < 5) {
        coded.valid = 0;
        return;
    }
    // Layout: 32-bit quality, picture type, error count, two reserved bytes, 64-bit errors.
    coded.valid = 1;
    coded.quality = static_cast<int>(AV_RL32(stats));
    coded.pict_type = stats[4];
    coded.error.fill(0);
    const int error_count = size >= 6 ? stats[5] : 0;
    // Each error is read only if its 8 bytes fit: with size 24 and a count of 3, i=0 needs 16 and
    // i=1 needs 24, while i=2 would need 32 and stops the loop.
    for (int i = 0; i < error_count && i < 4 && 8 + 8 * static_cast<size_t>(i + 1) <= size; ++i)
        coded.error[i] = AV_RL64(stats + 8 + 8 * i);
}

namespace {

void append_pass_statistics(TargetStream& target) {
    if (target.pass_log && target.enc->stats_out) fputs(target.enc->stats_out, target.pass_log.get());
}

// Hands one encoded packet to the muxer and counts it.
void deliver(OutputFile& output, TargetStream& target, AVPacket* packet, EncodeResult& result) {
    read_coded_picture_info(*packet, target.coded);
    if (target.enc->codec_type == AVMEDIA_TYPE_VIDEO) append_pass_statistics(target);
    packet->stream_index = target.stream_index;
    av_packet_rescale_ts(packet, target.enc->time_base, target.stream->time_base);
    // The size is taken before writing and unreferencing, since av_packet_unref resets the
    // packet's fields.
    const int size = packet->size;
    write_packet(output, packet, target);
    av_packet_unref(packet);
    result.packets += 1;
    result.bytes += size;
    result.last_size = size;
}

bool encodes_on_its_own_thread(const TargetStream& target) {
    return engine.threads > 1 && target.enc->codec_type == AVMEDIA_TYPE_AUDIO;
}

// Without a thread to be had, the sound is encoded here, as with one thread.
std::unique_ptr<AudioEncodeThread> start_encode_thread(OutputFile& output, TargetStream& target) {
    try {
        return std::make_unique<AudioEncodeThread>(output, target);
    } catch (const std::system_error&) {
        // With no thread, encode_and_write encodes inline, and the next frame tries to start a
        // thread again.
        return nullptr;
    }
}

bool writing_pending_audio = false;

}  // namespace

namespace {

void write_audio_from_threads(bool wait_for_all) {
    // Writing a packet can lead back here; the flag makes that nested call return at once.
    if (writing_pending_audio || AudioEncodeThread::running().empty()) return;
    writing_pending_audio = true;
    struct Done {
        // Clears the flag however the function is left, including through an exception.
        ~Done() { writing_pending_audio = false; }
    } done;
    for (AudioEncodeThread* thread : AudioEncodeThread::running()) {
        std::vector<PacketPtr> packets = thread->take_packets(wait_for_all);
        EncodeResult result;
        for (PacketPtr& packet : packets) deliver(thread->output(), thread->target(), packet.get(), result);
        engine.audio_size += result.bytes;
    }
}

}  // namespace

void write_pending_audio() { write_audio_from_threads(true); }

void write_ready_audio() { write_audio_from_threads(false); }

EncodeResult encode_and_write(OutputFile& output, TargetStream& target, const AVFrame* frame) {
    EncodeResult result;
    if (frame && encodes_on_its_own_thread(target)) {
        if (!target.encode_thread) target.encode_thread = start_encode_thread(output, target);
        if (target.encode_thread) {
            target.encode_thread->submit(frame);
            return result;
        }
    }
    // The drain comes after everything the thread has made.
    if (target.encode_thread) write_pending_audio();
    AVCodecContext* enc = target.enc;
    int sent = avcodec_send_frame(enc, frame);
    // An encoder that is already drained refuses with EOF; that counts as an empty result, not an
    // error.
    if (sent == AVERROR_EOF) return result;
    if (sent < 0) {
        result.error = sent;
        return result;
    }
    PacketPtr packet(av_packet_alloc());
    if (!packet) return result;
    for (;;) {
        const int received = avcodec_receive_packet(enc, packet.get());
        if (received < 0) {
            // EAGAIN (more input wanted) and EOF (drain finished) end the loop without an error.
            if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) result.error = received;
            break;
        }
        deliver(output, target, packet.get(), result);
    }
    return result;
}

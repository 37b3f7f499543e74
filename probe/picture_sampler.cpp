/*
 * Decodes chosen pictures of one video stream for the listing readers. look_at_spread_pictures
 * opens the file and its decoder, then for each sample either seeks to the middle of one of
 * `count` equal slices of the part (picture_at) or, when the file cannot be sought, reads on a
 * fixed number of pictures (picture_after). Both paths pull pictures through receive, which feeds
 * the stream's packets to the decoder until one comes out. The sampler keeps one frame and the
 * last timestamp across calls, so a returned picture lasts only until the next call, and a look
 * that reads on replaces it.
 */
#include "picture_sampler.h"

#include <algorithm>

#include "probe_input.h"

namespace {

// After a seek a decoder may need a few pictures before one shows a new time; a file without key
// pictures near a position is not decoded at length for it.
constexpr int kMostPicturesPerSample = 8;
// Without a known duration nothing can be spread: pictures this far apart in decoding order are
// taken from the start instead.
constexpr int kPicturesApartUnseekable = 25;

// Stores the reason only where the caller asked for one, and returns false so a caller can return
// the result directly.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

// `input` and `decoder` stay the caller's; the packet and frame are owned here and may be null
// after a failed allocation, which ready() reports.
PictureSampler::PictureSampler(AVFormatContext* input, int stream_index, AVCodecContext* decoder)
    : input_(input), stream_index_(stream_index), decoder_(decoder), packet_(av_packet_alloc()), frame_(av_frame_alloc()) {}

const AVFrame* PictureSampler::picture_at(int64_t position) {
    // Seeks first to a key picture at or after `position` (upper bound INT64_MAX); where that
    // fails, to the nearest one before it.
    if (avformat_seek_file(input_, stream_index_, position, position, INT64_MAX, 0) < 0 &&
        av_seek_frame(input_, stream_index_, position, AVSEEK_FLAG_BACKWARD) < 0)
        return nullptr;
    // Flushing drops pictures the decoder still holds from before the seek, which would otherwise
    // come out first with old times; clearing ended_ lets receive read again after an earlier end
    // of input.
    avcodec_flush_buffers(decoder_);
    ended_ = false;
    for (int decoded = 0; decoded < kMostPicturesPerSample && receive(); ++decoded) {
        const int64_t time = frame_->best_effort_timestamp;
        // A picture must be later than the one taken before, so two samples that seek to the same
        // key picture do not yield it twice; pictures without a time are taken as they come.
        if (time == AV_NOPTS_VALUE || last_time_ == AV_NOPTS_VALUE || time > last_time_) {
            last_time_ = time;
            return frame_.get();
        }
    }
    // After eight pictures with no new time the sample is given up.
    return nullptr;
}

// Each receive overwrites frame_, so only the last of the `apart` pictures is returned; its time
// becomes last_time_, so a later picture_at skips pictures that are not later than it.
const AVFrame* PictureSampler::picture_after(int apart) {
    for (int decoded = 0; decoded < apart; ++decoded)
        if (!receive()) return nullptr;
    if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) last_time_ = frame_->best_effort_timestamp;
    return frame_.get();
}

// EAGAIN means the decoder needs input: the next packet is read and sent; any other status, or
// EAGAIN once input has ended, ends the loop with false.
bool PictureSampler::receive() {
    av_frame_unref(frame_.get());
    while (true) {
        const int status = avcodec_receive_frame(decoder_, frame_.get());
        if (status >= 0) return true;
        if (status != AVERROR(EAGAIN) || ended_) return false;
        // At the end of input a null packet asks the decoder to give out the pictures it still
        // holds; ended_ stops a second read.
        if (av_read_frame(input_, packet_.get()) < 0) {
            ended_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        // Packets of other streams are dropped unread by the decoder.
        if (packet_->stream_index == stream_index_) avcodec_send_packet(decoder_, packet_.get());
        av_packet_unref(packet_.get());
    }
}

bool look_at_spread_pictures(const std::string& path, int count, const PictureLook& look, PictureShape& shape,
                             std::string* error, SampledPart part) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return fail(error, "no video stream");
    AVStream* stream = input->streams[index];
    const CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return fail(error, "the video decoder cannot be set up");
    const int status = avcodec_open2(decoder.get(), codec, nullptr);
    if (status < 0) return fail(error, library_error_text(status));

    PictureSampler sampler(input.get(), index, decoder.get());
    if (!sampler.ready()) return fail(error, "out of memory");
    // Spreading needs a known positive duration and a byte stream that seeks normally.
    const bool seekable = input->duration != AV_NOPTS_VALUE && input->duration > 0 && input->pb &&
                          (input->pb->seekable & AVIO_SEEKABLE_NORMAL);
    // Where the file cannot be sought both bounds collapse to the whole file; for a 60 s file and
    // part {5 s, -1}, part_start is 5,000,000 and part_end 60,000,000.
    const int64_t part_start = std::clamp<int64_t>(part.start_us, 0, seekable ? input->duration : 0);
    const int64_t part_end =
        part.end_us < 0 || !seekable ? input->duration : std::clamp<int64_t>(part.end_us, part_start, input->duration);
    // Microseconds are moved into the stream's time base and offset by the stream's start time, so
    // start and stop compare with picture timestamps.
    const int64_t start = (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0) +
                          av_rescale_q(part_start, AV_TIME_BASE_Q, stream->time_base);
    const int64_t stop = start + av_rescale_q(part_end - part_start, AV_TIME_BASE_Q, stream->time_base);
    const bool whole = part.start_us <= 0 && part.end_us < 0;
    const auto outside_part = [&](const AVFrame& picture) {
        const int64_t time = picture.best_effort_timestamp;
        return !whole && seekable && time != AV_NOPTS_VALUE && (time < start || time >= stop);
    };
    for (int sample = 0; sample < count; ++sample) {
        const AVFrame* picture = nullptr;
        if (seekable) {
            // Aims at the middle of each of `count` equal slices: with count 4 over 60 s, the
            // offsets are 7.5, 22.5, 37.5 and 52.5 s.
            const int64_t offset =
                av_rescale_q((part_end - part_start) * (2 * sample + 1) / (2 * count), AV_TIME_BASE_Q, stream->time_base);
            picture = sampler.picture_at(start + offset);
        } else {
            // The first picture, then every 25th in decoding order.
            picture = sampler.picture_after(sample == 0 ? 1 : kPicturesApartUnseekable);
        }
        // A sample that yields no picture is skipped, so `look` may run fewer than `count` times.
        if (picture && !outside_part(*picture)) look(*picture, sampler);
    }
    // The shape comes from the stream's parameters, however many pictures were looked at.
    shape = stream_picture_shape(stream);
    return true;
}

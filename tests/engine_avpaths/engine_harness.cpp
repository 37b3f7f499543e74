/*
 * Builds a one-stream output file with an opened encoder, ready for packets as soon as
 * construction returns; the trailer is written by finish or by the destructor.
 * audio_source_context makes a bare audio context holding only a type, sample rate and channel
 * layout. ErrorCapture points engine_err at a temporary file for its lifetime, and text reads back
 * what was written there.
 */
#include "engine_harness.h"

#include <stdexcept>

HarnessOutput::HarnessOutput(const std::string& path, const EncoderSpec& spec) {
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, spec.muxer.c_str(), path.c_str()) < 0)
        throw std::runtime_error("no muxer " + spec.muxer);
    // From here output_ owns the context, so a later throw still releases it.
    output_.ctx.reset(context);
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.encoder.c_str());
    if (!codec) throw std::runtime_error("no encoder " + spec.encoder);
    AVStream* stream = avformat_new_stream(context, nullptr);
    enc_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* enc = enc_.get();
    // Any encoder that is not video is set up as audio.
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        enc->width = spec.width;
        enc->height = spec.height;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->time_base = spec.time_base;
    } else {
        enc->sample_rate = spec.sample_rate;
        av_channel_layout_default(&enc->ch_layout, spec.channels);
        enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        // A time base of 1/sample_rate makes timestamps count samples.
        enc->time_base = AVRational{1, spec.sample_rate};
        if (spec.encoder == "libopencore_amrnb") enc->bit_rate = 12200;
    }
    // This flag must be set before avcodec_open2 so the encoder emits extradata, which the
    // parameter copy below then carries into the stream.
    if (context->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, codec, nullptr) < 0) throw std::runtime_error("cannot open " + spec.encoder);
    avcodec_parameters_from_context(stream->codecpar, enc);
    stream->time_base = enc->time_base;
    if (avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) throw std::runtime_error("cannot write " + path);
    // The muxer may adjust stream->time_base while writing the header.
    if (avformat_write_header(context, nullptr) < 0) throw std::runtime_error("header refused");
    target_.stream = stream;
    target_.enc = enc;
    target_.needs_encoding = 1;
}

HarnessOutput::~HarnessOutput() {
    if (!finished_) finish();
}

// The flag only stops the destructor from repeating this. finish itself writes the trailer every
// time it is called.
void HarnessOutput::finish() {
    finished_ = true;
    av_write_trailer(output_.ctx.get());
    avio_closep(&output_.ctx->pb);
}

CodecContextPtr audio_source_context(int sample_rate, int channels) {
    CodecContextPtr context(avcodec_alloc_context3(nullptr));
    context->codec_type = AVMEDIA_TYPE_AUDIO;
    context->sample_rate = sample_rate;
    av_channel_layout_default(&context->ch_layout, channels);
    return context;
}

// The previous engine_err is kept and restored in the destructor.
ErrorCapture::ErrorCapture() : file_(tmpfile()), saved_(engine_err) { engine_err = file_; }

ErrorCapture::~ErrorCapture() {
    // The stream is restored before the file is closed, so the engine never holds a closed stream.
    engine_err = saved_;
    fclose(file_);
}

std::string ErrorCapture::text() {
    // Flushing first makes buffered engine writes visible to the read. Reading to end of file
    // leaves the position at the end, so later engine output appends and the next call returns
    // everything from the start.
    fflush(file_);
    std::string result;
    rewind(file_);
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file_)) > 0;) result.append(chunk, n);
    return result;
}

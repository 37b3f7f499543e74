/*
 * Builds and prints the running status line: frame count, encoding speed, quantizer and optional
 * PSNR of the video targets, then output size, time and bitrate, and on the last call a size
 * breakdown. print_progress_report throttles itself through last_report_time, gathers its text in
 * a bounded StatusLine and also reports percent done to progress_host. write_video_stats appends
 * one line per encoded frame to the vstats file, which it opens on first use.
 */
#include "report/progress_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

// Wall clock time, in microseconds, of the last printed report; -1 until the first call.
int64_t last_report_time = -1;

double psnr_db(double d) {
    if (d == 0) return INFINITY;
    return -10.0 * std::log(d) / std::log(10.0);
}

// Percent of the expected frames done, truncated and capped at 100: 250 of 1000 gives 25. Returns
// -1 when the expected count is unknown or the frame count is negative. The 64-bit product keeps
// large counts from overflowing.
int progress_percent(int frame_count, int expected_frames) {
    if (expected_frames <= 0 || frame_count < 0) return -1;
    const int64_t percent = static_cast<int64_t>(frame_count) * 100 / expected_frames;
    return percent >= 100 ? 100 : static_cast<int>(percent);
}

namespace {

// The status line, bounded like the buffer it is printed from: appends beyond 1023 bytes are cut.
class StatusLine {
public:
    void append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        const size_t used = strlen(text_);
        // A full buffer drops further appends; otherwise vsnprintf cuts the text to the space
        // left.
        if (used + 1 >= sizeof text_) return;
        va_list args;
        va_start(args, format);
        vsnprintf(text_ + used, sizeof text_ - used, format, args);
        va_end(args);
    }
    const char* c_str() const { return text_; }

private:
    char text_[1024] = {};
};

double coded_quality(const TargetStream& t) {
    return t.coded.valid ? t.coded.quality / static_cast<double>(FF_QP2LAMBDA) : -1.0;
}

int64_t output_size(OutputFile** outputs) {
    if (!outputs || !outputs[0] || !outputs[0]->ctx || !outputs[0]->ctx->pb) return 0;
    AVIOContext* pb = outputs[0]->ctx->pb;
    // The size on disk leaves out what is still in the write buffer, the write position what was
    // written beyond it before a seek back: the larger is what the file holds.
    return std::max(avio_size(pb), avio_tell(pb));
}

void report_percentage(int frame_count) {
    const ProgressHost& host = progress_host;
    if (!host.report_progress || host.current_job < 0 ||
        host.current_job >= static_cast<int>(host.expected_frames.size()))
        return;
    const int percent = progress_percent(frame_count, host.expected_frames[host.current_job]);
    if (percent >= 0) host.report_progress(host.current_job, 2, percent);
}

void append_psnr(StatusLine& line, const TargetStream& t, bool is_last) {
    const AVCodecContext* enc = t.enc;
    static constexpr char letters[3] = {'Y', 'U', 'V'};
    double error_sum = 0, scale_sum = 0;
    line.append("PSNR=");
    for (int plane = 0; plane < 3; ++plane) {
        const double error = static_cast<double>(is_last ? enc->error[plane] : t.coded.error[plane]);
        // Each error sum is divided by its sample count times 255 squared. On the last call the
        // encoder's sums cover all frames, hence the factor frame_count. Each chroma plane has a
        // quarter of the luma samples.
        double scale = static_cast<double>(enc->width) * enc->height * 255.0 * 255.0;
        if (is_last) scale *= t.frame_count;
        if (plane) scale *= 0.25;
        line.append("%c:%2.2f ", letters[plane], psnr_db(error / scale));
        error_sum += error;
        scale_sum += scale;
    }
    line.append("*:%2.2f ", psnr_db(error_sum / scale_sum));
}

void append_first_video(StatusLine& line, const TargetStream& t, int64_t now, bool is_last) {
    const float elapsed = static_cast<float>((now - engine.timer_start) * 0.000001);
    // Frames per second, rounded to the nearest whole number; shown as 0 during the first second.
    const int speed = elapsed > 1 ? static_cast<int>(t.frame_count / elapsed + 0.5) : 0;
    line.append("frame=%5d fps=%3d q=%3.1f ", t.frame_count, speed, coded_quality(t));
    report_percentage(t.frame_count);
    if (is_last) line.append("L");
    if (t.enc->flags & AV_CODEC_FLAG_PSNR) append_psnr(line, t, is_last);
}

}  // namespace

void print_progress_report(OutputFile** outputs, std::vector<TargetStream>& targets, bool is_last) {
    const int64_t now = wall_clock_us();
    // The first call only starts the clock. Later calls print at most every 100 ms, and the last
    // call always prints.
    if (!is_last) {
        if (last_report_time == -1) {
            last_report_time = now;
            return;
        }
        if (now - last_report_time < 100000) return;
        last_report_time = now;
    }
    const int64_t total_size = output_size(outputs);
    StatusLine line;
    double output_time = 1e10;
    bool seen_video = false;
    for (const TargetStream& t : targets) {
        if (t.enc && t.enc->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (seen_video)
                line.append("q=%2.1f ", coded_quality(t));
            else
                append_first_video(line, t, now, is_last);
            seen_video = true;
        }
        // The status time is the smallest positive mux time over all targets.
        if (t.mux_time < output_time && t.mux_time > 0) output_time = t.mux_time;
    }
    // Before any stream has written a packet there is no output time yet: show the start, not
    // the search's initial bound.
    if (output_time == 1e10) output_time = 0.0;
    // The floor keeps the bitrate division away from zero.
    if (output_time < 0.01) output_time = 0.01;
    // This return comes after report_percentage has run, so the host still gets its progress at
    // verbosity 0.
    if (engine.v == 0 && !is_last) return;

    line.append("size=%8.0fkB time=%0.1f bitrate=%6.1fkbits/s", total_size / 1024.0, output_time,
                total_size * 8 / output_time / 1000.0);
    if (engine.v > 1) line.append(" dup=%d drop=%d", engine.frames_duplicated, engine.frames_dropped);
    if (engine.v >= 0) engine_printf_err("%s    \r", line.c_str());
    fflush(engine_err);

    if (is_last && engine.v >= 0) {
        const double raw = static_cast<double>(engine.audio_size + engine.video_size + engine.extra_size);
        engine_printf_err("\n");
        engine_printf_err("video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %f%%\n",
                          engine.video_size / 1024.0, engine.audio_size / 1024.0, engine.extra_size / 1024.0,
                          100.0 * (total_size - raw) / raw);
    }
}

void write_video_stats(TargetStream& target, int frame_size) {
    if (!engine.vstats_handle) {
        engine.vstats_handle.reset(fopen(engine.vstats_file.c_str(), "w"));
        if (!engine.vstats_handle) engine_fatal_errno(1, "fopen");
    }
    const AVCodecContext* enc = target.enc;
    if (!enc || enc->codec_type != AVMEDIA_TYPE_VIDEO) return;
    FILE* file = engine.vstats_handle.get();
    fprintf(file, "frame= %5d q= %2.1f ", target.frame_count, target.coded.quality / static_cast<double>(FF_QP2LAMBDA));
    if (enc->flags & AV_CODEC_FLAG_PSNR)
        fprintf(file, "PSNR= %6.2f ",
                psnr_db(static_cast<double>(target.coded.error[0]) / (enc->width * enc->height * 255.0 * 255.0)));
    fprintf(file, "f_size= %6d ", frame_size);
    double time = static_cast<double>(target.sync_position) * av_q2d(enc->time_base);
    if (time < 0.01) time = 0.01;
    // Bits of this frame over one time base tick: 5000 bytes at a time base of 1/25 give 1000
    // kbit/s.
    const double frame_rate = frame_size * 8 / av_q2d(enc->time_base) / 1000.0;
    const double average_rate = engine.video_size * 8 / time / 1000.0;
    fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", engine.video_size / 1024.0,
            time, frame_rate, average_rate);
    fprintf(file, "type= %c\n", av_get_picture_type_char(static_cast<AVPictureType>(target.coded.pict_type)));
}

// Text subtitles are drawn by libass through libavfilter's subtitle filter, on the encoder's
// picture: the filter reads and decodes the whole subtitle stream itself when it is set up.
#include <cstring>

#include "cvtr.h"
#include "picture/subtitle_burn_in.h"
#include "picture/subtitle_layout.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
}

namespace {

// What the filter opens: the file itself, or the input again for one of its tracks.
std::string subtitle_url(const BurnInSource& source) {
    // The "file:" prefix keeps a path with a colon from being read as a protocol, as in
    // open_subtitle_file.
    if (!source.file.empty()) return "file:" + source.file;
    const char* url = source.input->url ? source.input->url : "";
    // The filter needs its own opening of the input, so an empty URL or a pipe, which cannot be
    // opened twice, ends the run.
    if (!*url || strncmp(url, "pipe:", 5) == 0)
        engine_fatal(1, "-burnsubs_track: the input cannot be read a second time for its subtitles\n");
    return url;
}

const char* what_is_burned(const BurnInSource& source) {
    return source.file.empty() ? "the subtitle track" : source.file.c_str();
}

class TextSubtitleRenderer final : public SubtitleBurnIn {
public:
    // Builds the chain buffer, then subtitles, then buffersink in one single-threaded graph. The
    // buffer source takes the canvas size and format with a time base of 1/AV_TIME_BASE, so
    // timestamps handed in microseconds line up with the subtitle timeline. Every setup failure
    // ends the run.
    TextSubtitleRenderer(const BurnInSource& source, const BurnInCanvas& canvas, const std::string& charset)
        : canvas_(canvas), origin_(source.origin) {
        graph_.reset(avfilter_graph_alloc());
        if (!graph_) engine_fatal(1, "out of memory\n");
        graph_->nb_threads = 1;
        char args[160];
        snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/%d:pixel_aspect=1/1", canvas.width,
                 canvas.height, canvas.format, AV_TIME_BASE);
        AVFilterContext* subtitles = make_subtitle_filter(source, charset);
        if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "picture", args, nullptr,
                                         graph_.get()) < 0 ||
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "drawn", nullptr, nullptr,
                                         graph_.get()) < 0)
            engine_fatal(1, "Cannot set up the subtitle drawing\n");
        // The sink accepts only the canvas format, so the drawn picture comes out in the format
        // that draw's copy-back assumes.
        const int formats[] = {canvas.format, AV_PIX_FMT_NONE};
        av_opt_set_int_list(sink_, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
        if (avfilter_link(source_, 0, subtitles, 0) < 0 || avfilter_link(subtitles, 0, sink_, 0) < 0 ||
            avfilter_graph_config(graph_.get(), nullptr) < 0)
            engine_fatal(1, "Cannot set up the subtitle drawing for %s\n", what_is_burned(source));
        drawn_.reset(av_frame_alloc());
        if (!drawn_) engine_fatal(1, "out of memory\n");
    }

    // `picture` is referenced, not copied, into `input`, and its pts is the output time plus
    // origin_, which puts it on the subtitles' own timeline. The drawn picture must be ready at
    // the sink right after the one frame goes in; otherwise draw returns false.
    bool draw(AVFrame* picture, int64_t time) override {
        FramePtr input(av_frame_alloc());
        if (!input || av_frame_ref(input.get(), picture) < 0) return false;
        input->pts = time + origin_;
        if (av_buffersrc_add_frame_flags(source_, input.get(), 0) < 0) return false;
        if (av_buffersink_get_frame(sink_, drawn_.get()) < 0) return false;
        // The filter draws on a copy when the picture is shared (as it is with the reference handed in).
        if (drawn_->data[0] != picture->data[0])
            av_image_copy(picture->data, picture->linesize, const_cast<const uint8_t**>(drawn_->data),
                          drawn_->linesize, static_cast<AVPixelFormat>(canvas_.format), canvas_.width,
                          canvas_.height);
        // drawn_ is emptied after each call so that the next av_buffersink_get_frame receives an
        // empty frame.
        av_frame_unref(drawn_.get());
        return true;
    }

private:
    // The filter is allocated first and initialised only after its options are set;
    // avfilter_init_str with no argument string then uses those options.
    AVFilterContext* make_subtitle_filter(const BurnInSource& source, const std::string& charset) {
        const AVFilter* filter = avfilter_get_by_name("subtitles");
        if (!filter) engine_fatal(1, "This build cannot draw text subtitles (no subtitle filter)\n");
        AVFilterContext* subtitles = avfilter_graph_alloc_filter(graph_.get(), filter, "subtitles");
        if (!subtitles) engine_fatal(1, "out of memory\n");
        // Options are set one by one rather than as filter text, so no path needs escaping.
        const std::string url = subtitle_url(source);
        const std::string style = subtitle_style_override(canvas_);
        av_opt_set(subtitles, "filename", url.c_str(), AV_OPT_SEARCH_CHILDREN);
        av_opt_set(subtitles, "force_style", style.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (source.file.empty()) av_opt_set_int(subtitles, "stream_index", source.track, AV_OPT_SEARCH_CHILDREN);
        // UTF-8 and an empty name set no charenc, so the text is passed on unconverted.
        if (!charset.empty() && charset != "UTF-8")
            av_opt_set(subtitles, "charenc", charset.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (avfilter_init_str(subtitles, nullptr) < 0)
            engine_fatal(1, "%s%s: could not read the subtitles\n", source.file.empty() ? "" : "-burnsubs: ",
                         what_is_burned(source));
        return subtitles;
    }

    BurnInCanvas canvas_;
    // Added to every picture's time in draw.
    int64_t origin_;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    // source_ and sink_ belong to graph_ and are freed with it.
    AVFilterContext* sink_ = nullptr;
    // Reused across draw calls to receive the filtered picture.
    FramePtr drawn_;
};

}  // namespace

// The constructor sets up the whole graph, so a failure there ends the run before any renderer is
// returned.
std::unique_ptr<SubtitleBurnIn> make_text_subtitle_renderer(const BurnInSource& source, const BurnInCanvas& canvas,
                                                            const std::string& charset) {
    return std::make_unique<TextSubtitleRenderer>(source, canvas, charset);
}

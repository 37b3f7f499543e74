/*
 * Renders synthetic camera-like H.264 clips: one large 4:2:0 canvas is painted from seeded noise
 * or glyph patterns, and each picture is a window into it at an offset that grows with the
 * picture's index. write_quality_clip first computes the offset one past the last picture so that
 * the canvas covers every window plus a 2-pixel margin, then paints the canvas once. For each
 * picture it places the window, copies it into one reused AVFrame (adding changing grain for
 * Grain), sends it to libx264 and drains packets into the Matroska muxer. The grain state carries
 * from picture to picture, and the encoder is flushed with a null frame before the trailer is
 * written.
 */
#include "quality_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "owners.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// Pictures per second; it also sets the picture count (seconds × 25) and the two-second keyframe
// interval of 50 pictures.
constexpr int kRate = 25;

// Only negative FFmpeg results count as failures; zero and positive results pass through.
void check(int result, const char* step) {
    if (result < 0) throw std::runtime_error(std::string("quality clip: ") + step + " failed");
}

// Deterministic mix of a lattice point and a seed; unsigned arithmetic wraps, so equal inputs
// always give the same canvas.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps the low 16 bits and scales them, so 0 maps to 0.0 and 0xffff maps to 1.0.
double lattice(int x, int y, uint32_t seed) { return (hash(x, y, seed) & 0xffff) / 65535.0; }

// Smooth value noise of period `cell` pixels, in [0, 1].
double value_noise(double x, double y, double cell, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    // floor rather than a cast, so the cell index is the one below the point even for negative
    // coordinates.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Smoothstep 3t²−2t³ flattens the slope at lattice points so cells join without creases: t =
    // 0.25 becomes 0.15625, t = 0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Bilinear blend of the four corner values; being a weighted average, the result stays in [0,
    // 1].
    const double top = lattice(ix, iy, seed) * (1 - tx) + lattice(ix + 1, iy, seed) * tx;
    const double bottom = lattice(ix, iy + 1, seed) * (1 - tx) + lattice(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

struct Rgb {
    double r, g, b;
};

// Octaves from `coarsest` down to 2 pixels, each `falloff` as strong as the one before, around 0
// with a spread near that of one octave: the detail of a photograph at every scale down to the
// finest the 3GP pictures keep.
double octaves(double x, double y, double coarsest, uint32_t seed, double falloff) {
    // At scale 1 with coarsest 256 the cells run 256, 128 … 2, eight octaves; each takes its own
    // seed. Dividing by the root of the summed squared weights keeps the spread steady whatever
    // the falloff (with 0.5 the total is about 1.33).
    double sum = 0, weight = 1, total = 0;
    for (double cell = coarsest; cell >= 2; cell /= 2, weight *= falloff) {
        sum += weight * (value_noise(x, y, cell, seed++) - 0.5);
        total += weight * weight;
    }
    return sum / std::sqrt(total);
}

Rgb scene_colour(double x, double y, double scale, bool fine) {
    // Falloff 0.9 keeps fine octaves nearly as strong as coarse ones; Grain's 0.5 leaves a smooth
    // base for the grain added later.
    const double light = octaves(x, y, 256 * scale, 11, fine ? 0.9 : 0.5);
    // Edges: steps in brightness where slow fields cross a level, as object outlines are.
    const double edge = (value_noise(x, y, 90 * scale, 77) > 0.55 ? 0.15 : 0.0) +
                        (value_noise(x, y, 23 * scale, 78) > 0.6 ? 0.1 : 0.0);
    const double hue_a = value_noise(x, y, 300 * scale, 31), hue_b = value_noise(x, y, 180 * scale, 47);
    // 0.45 is mid-grey before the centred light and the edge steps are added; the clamp keeps
    // brightness in [0, 1].
    const double l = std::clamp(0.45 + 1.1 * light + edge, 0.0, 1.0);
    // hue_a moves red and blue in opposite directions: at 1 the factors are r 1.25 and b 0.55, at
    // 0 they are r 0.55 and b 1.25. Channels above 1 are clamped in paint_canvas.
    return {l * (0.55 + 0.7 * hue_a), l * (0.75 + 0.3 * hue_b), l * (1.25 - 0.7 * hue_a)};
}

// 5 x 7 glyphs drawn from a seed: not letters, but strokes of their size and density.
bool glyph_pixel(int glyph, int gx, int gy) {
    // A cell is 6 × 10 dots, so column 5 and rows 7–9 stay empty as spacing between glyphs and
    // lines.
    if (gx >= 5 || gy >= 7) return false;
    // About 42 % of dots are set, fixed per glyph index, so each of the 64 glyphs keeps one shape
    // everywhere it appears.
    return hash(glyph, gx + gy * 5, 5) % 100 < 42;
}

Rgb text_colour(int x, int y, int height) {
    const int pixel = std::max(1, height / 270);  // a glyph dot: 4 pixels at 1080 rows
    const int cell_w = 6 * pixel, cell_h = 10 * pixel;
    const int line = y / cell_h, column = x / cell_w;
    // The page darkens along diagonals from 0.92 to just above 0.87, repeating every 997 pixels.
    const double page = 0.92 - 0.05 * ((x + y) % 997) / 997.0;
    Rgb background{page, page, page * 0.97};
    if (line % 7 == 6 || column % 60 >= 54) return background;  // gaps between paragraphs and columns
    // About 16 % of cells, chosen per line and column, are left blank as word gaps.
    const bool word_gap = hash(line, column / 1, 9) % 100 < 16;
    if (word_gap) return background;
    const int glyph = static_cast<int>(hash(line, column, 3) % 64);
    if (!glyph_pixel(glyph, (x % cell_w) / pixel, (y % cell_h) / pixel)) return background;
    switch (line % 11) {
    case 0: return {0.75, 0.1, 0.1};   // headings in red
    case 5: return {0.1, 0.2, 0.75};   // links in blue
    default: return {0.08, 0.08, 0.1};
    }
}

// A canvas of BT.709 limited-range 4:2:0 samples that the pictures are windows of.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
};

// Clamps to 0–255 and rounds to the nearest code.
uint8_t code(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

Canvas paint_canvas(QualityScene scene, int width, int height) {
    Canvas canvas;
    // Rounded down to even so that 2 × 2 chroma blocks tile the canvas exactly.
    canvas.width = width & ~1;
    canvas.height = height & ~1;
    canvas.y.resize(static_cast<size_t>(canvas.width) * canvas.height);
    canvas.u.resize(canvas.y.size() / 4);
    canvas.v.resize(canvas.y.size() / 4);
    // Features grow with height above 1080 rows; at 1080 rows or fewer the scale is 1.
    const double scale = std::max(1.0, height / 1080.0);
    // BT.709 luma weights, with kg = 0.7152.
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    for (int y = 0; y < canvas.height; y += 2) {
        for (int x = 0; x < canvas.width; x += 2) {
            double cb = 0, cr = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // Text sizes its glyphs from the requested height, not from the scale.
                    const Rgb c = scene == QualityScene::Text ? text_colour(x + dx, y + dy, height)
                                                               : scene_colour(x + dx, y + dy, scale, scene != QualityScene::Grain);
                    const double r = std::clamp(c.r, 0.0, 1.0), g = std::clamp(c.g, 0.0, 1.0), b = std::clamp(c.b, 0.0, 1.0);
                    const double luma = kr * r + kg * g + kb * b;
                    // Limited-range luma: black is 16 and white is 235.
                    canvas.y[static_cast<size_t>(y + dy) * canvas.width + x + dx] = code(16 + 219 * luma);
                    // Colour differences are averaged over the 2 × 2 block, which gives the 4:2:0
                    // subsampling; grey (r = g = b) gives 0 and then code 128.
                    cb += (b - luma) / (2 * (1 - kb)) / 4;
                    cr += (r - luma) / (2 * (1 - kr)) / 4;
                }
            const size_t at = static_cast<size_t>(y / 2) * (canvas.width / 2) + x / 2;
            canvas.u[at] = code(128 + 224 * cb);
            canvas.v[at] = code(128 + 224 * cr);
        }
    }
    return canvas;
}

// How far the window has moved at picture `index`, in even pixels.
void window_offset(QualityScene scene, int index, int width, int& dx, int& dy) {
    dx = dy = 0;
    switch (scene) {
    case QualityScene::Detail: dx = 2 * index * std::max(1, width / 1920); break;
    case QualityScene::Grain: dx = 2 * index; break;
    case QualityScene::FastPan: dx = (width / 20 & ~1) * index; break;
    case QualityScene::Text: dy = 2 * index; break;
    case QualityScene::Still: break;
    }
}

// The canvas must reach frame size plus dx/dy; grain advances once per luma sample, so its
// sequence depends on the order of pictures.
void fill_window(AVFrame* frame, const Canvas& canvas, int dx, int dy, QualityScene scene, uint32_t& grain) {
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = canvas.y.data() + static_cast<size_t>(y + dy) * canvas.width + dx;
        uint8_t* out = frame->data[0] + y * frame->linesize[0];
        if (scene != QualityScene::Grain) {
            std::copy(row, row + frame->width, out);
            continue;
        }
        for (int x = 0; x < frame->width; ++x) {
            // Linear congruential step that wraps modulo 2^32.
            grain = grain * 1664525u + 1013904223u;
            // The sum of two uniform values: grain that clusters near zero as film grain does.
            const int noise = static_cast<int>((grain >> 24) + ((grain >> 8) & 0xff)) / 16 - 16;
            out[x] = code(row[x] + noise);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        const std::vector<uint8_t>& source = plane == 1 ? canvas.u : canvas.v;
        for (int y = 0; y < frame->height / 2; ++y) {
            // dx/2 and dy/2 are exact because window_offset only returns even offsets.
            const uint8_t* row = source.data() + static_cast<size_t>(y + dy / 2) * (canvas.width / 2) + dx / 2;
            std::copy(row, row + frame->width / 2, frame->data[plane] + y * frame->linesize[plane]);
        }
    }
}

}  // namespace

const char* scene_name(QualityScene scene) {
    switch (scene) {
    case QualityScene::Detail: return "detail";
    case QualityScene::Text: return "text";
    case QualityScene::Grain: return "grain";
    case QualityScene::FastPan: return "fast pan";
    case QualityScene::Still: return "still";
    }
    // Reached only for values outside the enumerators.
    return "?";
}

void write_quality_clip(const std::string& path, QualityScene scene, int width, int height, int seconds) {
    // For example, 20 s gives 500 pictures.
    const int pictures = seconds * kRate;
    int last_dx = 0, last_dy = 0;
    // The offset for index `pictures` reaches one step past the last picture used. For FastPan at
    // 1920 × 1080 over 20 s, dx = 96 × 500 = 48000, so the canvas is 49922 × 1082.
    window_offset(scene, pictures, width, last_dx, last_dy);
    const Canvas canvas = paint_canvas(scene, width + last_dx + 2, height + last_dy + 2);

    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str()), "choosing the muxer");
    OutputContextPtr oc(raw);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) throw std::runtime_error("quality clip: no H.264 encoder");
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, kRate};
    enc->framerate = AVRational{kRate, 1};
    enc->gop_size = kRate * 2;
    // Tags match the canvas: limited range and BT.709 matrix, primaries and transfer.
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->colorspace = AVCOL_SPC_BT709;
    enc->color_primaries = AVCOL_PRI_BT709;
    enc->color_trc = AVCOL_TRC_BT709;
    // Must be set before avcodec_open2 so the parameter sets go into extradata, which the stream
    // parameters copy into the Matroska header.
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    // A CRF of 12 is high quality, so the clip adds little loss of its own.
    av_opt_set(enc->priv_data, "crf", "12", 0);
    check(avcodec_open2(enc.get(), codec, nullptr), "opening the encoder");
    AVStream* stream = avformat_new_stream(raw, nullptr);
    // Copied after the encoder is opened, so the extradata is included.
    check(avcodec_parameters_from_context(stream->codecpar, enc.get()), "describing the stream");
    // avformat_write_header may still change the stream time base, which is why drain rescales
    // each packet.
    stream->time_base = enc->time_base;
    check(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
    check(avformat_write_header(raw, nullptr), "writing the header");

    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    check(av_frame_get_buffer(picture.get(), 0), "allocating a picture");
    PacketPtr packet(av_packet_alloc());
    // Receives until the encoder reports that it needs input or has finished (a negative result).
    // av_interleaved_write_frame takes the packet's data and resets the packet, so it can be
    // reused.
    auto drain = [&] {
        while (avcodec_receive_packet(enc.get(), packet.get()) >= 0) {
            av_packet_rescale_ts(packet.get(), enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(raw, packet.get()), "writing");
        }
    };
    // A fixed seed makes the grain the same in every run.
    uint32_t grain = 2024;
    for (int index = 0; index < pictures; ++index) {
        // Gives the frame its own buffers again if the encoder still holds the previous picture,
        // so filling does not change a queued frame.
        check(av_frame_make_writable(picture.get()), "reusing a picture");
        int dx = 0, dy = 0;
        window_offset(scene, index, width, dx, dy);
        fill_window(picture.get(), canvas, dx, dy, scene, grain);
        // In the 1/25 time base, so the index is the timestamp.
        picture->pts = index;
        check(avcodec_send_frame(enc.get(), picture.get()), "encoding");
        drain();
    }
    // A null frame puts the encoder into drain mode; the drain that follows collects the remaining
    // packets.
    check(avcodec_send_frame(enc.get(), nullptr), "draining the encoder");
    drain();
    check(av_write_trailer(raw), "writing the trailer");
}

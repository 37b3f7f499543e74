// Colour on the way to the phone: pictures come out in the target's matrix and range whatever the
// source's, outputs say what they are, and HDR sources are tone-mapped to SDR.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "fixtures.h"
#include "files/mpeg4_colour_header.h"
#include "run_process.h"
#include "temp_dir.h"
#include "picture/gamut_mapping.h"
#include "picture/tone_mapping.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// R', G', B' from 0 to 1, in the source's own transfer.
struct Rgb {
    double r, g, b;
};

struct Matrix {
    double kr, kb;
};
// Kr and Kb of the three luma matrices; Kg is 1 - Kr - Kb, e.g. 0.587 for BT.601.
constexpr Matrix bt601{0.299, 0.114}, bt709{0.2126, 0.0722}, bt2020{0.2627, 0.0593};

// Patches in a grid four wide, as many rows as needed, aligned to the chroma blocks.
struct Patch {
    int x, y, width, height;
};
// E.g. 8 patches in 640 x 360 give 2 rows of patches 160 x 180, with patch 5 at (160, 180). Sizes
// are rounded down to even so that patches begin and end on 2 x 2 chroma blocks; 10 patches in 640
// x 360 are 160 x 120.
Patch patch_at(int index, int count, int width, int height) {
    const int rows = (count + 3) / 4;
    const int w = width / 4 & ~1, h = height / rows & ~1;
    return {index % 4 * w, index / 4 * h, w, h};
}

// Paints `colours` as patches in Y'CbCr of `matrix` and range on black, at the frame's bit depth
// (planar 4:2:0, one or two bytes a sample).
void paint_patches(AVFrame* frame, const std::vector<Rgb>& colours, Matrix matrix, bool full_range) {
    // av_image_fill_black takes ptrdiff_t strides, so the frame's int line sizes are copied into
    // them; the black is in the chosen range, so the space around the patches is black too.
    const ptrdiff_t strides[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3]};
    av_image_fill_black(frame->data, strides, static_cast<AVPixelFormat>(frame->format),
                        full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG, frame->width, frame->height);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const int depth = desc->comp[0].depth;
    // Values are worked out on the 8-bit scale and multiplied up: a 10-bit frame has a scale of 4,
    // so limited-range white 235 is stored as 940. Each code is rounded and clamped to 0 ..
    // 2^depth - 1.
    const double scale = 1 << (depth - 8);
    auto put = [&](int plane, int x, int y, double value) {
        const int code = static_cast<int>(std::lround(std::clamp(value * scale, 0.0, (1 << depth) - 1.0)));
        uint8_t* row = frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane];
        // Samples deeper than 8 bits take two bytes and are written as one uint16_t.
        if (depth > 8) reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(code);
        else row[x] = static_cast<uint8_t>(code);
    };
    for (size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = colours[i];
        // Y' from the matrix, with Cb and Cr scaled to -0.5 .. 0.5; white gives Y' 1 and Cb = Cr =
        // 0 in any matrix.
        const double y = matrix.kr * c.r + (1 - matrix.kr - matrix.kb) * c.g + matrix.kb * c.b;
        const double cb = (c.b - y) / (2 * (1 - matrix.kb)), cr = (c.r - y) / (2 * (1 - matrix.kr));
        // Limited range puts Y' on 16..235 and chroma on 128 +- 112, full range on 0..255 and 128
        // +- 127.5.
        const double luma = full_range ? 255 * y : 16 + 219 * y;
        const double blue = 128 + (full_range ? 255 : 224) * cb, red = 128 + (full_range ? 255 : 224) * cr;
        const Patch p = patch_at(static_cast<int>(i), static_cast<int>(colours.size()), frame->width, frame->height);
        for (int row = p.y; row < p.y + p.height; ++row)
            for (int col = p.x; col < p.x + p.width; ++col) put(0, col, row, luma);
        // The chroma planes are half size each way, so a patch's chroma covers half its rows and
        // half its columns.
        for (int row = p.y / 2; row < (p.y + p.height) / 2; ++row)
            for (int col = p.x / 2; col < (p.x + p.width) / 2; ++col) {
                put(1, col, row, blue);
                put(2, col, row, red);
            }
    }
}

// The mean of the middle half of patch `index` in decoded limited-range output, as R'G'B' 0..255.
Rgb measured_patch(const DecodedPicture& picture, int index, int count, Matrix matrix) {
    // Only the middle half of each side is averaged, away from the edges where compression and
    // chroma subsampling blend neighbouring patches.
    const Patch p = patch_at(index, count, picture.width, picture.height);
    double y = 0, u = 0, v = 0;
    int n = 0;
    for (int row = p.y + p.height / 4; row < p.y + p.height * 3 / 4; ++row)
        for (int col = p.x + p.width / 4; col < p.x + p.width * 3 / 4; ++col, ++n) {
            y += picture.y_at(col, row);
            u += picture.u_at(col, row);
            v += picture.v_at(col, row);
        }
    // The inverse of paint_patches for limited range only: a mean of 235, 128, 128 gives luma 1
    // and R' = G' = B' = 1, returned as 255.
    const double luma = (y / n - 16) / 219, cb = (u / n - 128) / 224, cr = (v / n - 128) / 224;
    const double r = luma + 2 * (1 - matrix.kr) * cr, b = luma + 2 * (1 - matrix.kb) * cb;
    // G' follows from Y' = Kr R' + Kg G' + Kb B' once R' and B' are known.
    const double g = (luma - matrix.kr * r - matrix.kb * b) / (1 - matrix.kr - matrix.kb);
    return {255 * r, 255 * g, 255 * b};
}

// Measured values are on 0..255 and expected ones on 0..1, hence the 255; the result is the worst
// of the three components in 8-bit levels.
double largest_error(const Rgb& got, const Rgb& want) {
    return std::max({std::fabs(got.r - 255 * want.r), std::fabs(got.g - 255 * want.g), std::fabs(got.b - 255 * want.b)});
}

// Full white, the six 75 % colours and black, laid out in the grid in this order.
const std::vector<Rgb> bars = {{1, 1, 1},       {0.75, 0.75, 0}, {0, 0.75, 0.75}, {0, 0.75, 0},
                               {0.75, 0, 0.75}, {0.75, 0, 0},    {0, 0, 0.75},    {0, 0, 0}};

struct Target {
    const char* name;
    std::vector<std::string> arguments;  // between the input and the output
    const char* extension;
    Matrix matrix;
};
// The MP4 target is H.264 at 640 x 360, read back as BT.709; the 3GP target is MPEG-4 Part 2 at
// 176 x 144 and 15 frames a second, read back as BT.601. Neither keeps audio.
const Target mp4{"MP4", {"-an", "-vcodec", "libx264", "-pix_fmt", "yuv420p", "-b", "1000k", "-s", "640x360"}, ".mp4", bt709};
const Target three_gp{"3GP", {"-an", "-vcodec", "mpeg4", "-r", "15", "-b", "400k", "-s", "176x144"}, ".3gp", bt601};

std::string convert(const std::string& source, const Target& target, const TempDir& dir, const std::string& name,
                    std::string* log = nullptr) {
    // The converter runs on the source into dir/name plus the target's extension, overwriting it;
    // a non-zero status fails the test without stopping it, and log receives stderr.
    std::vector<std::string> args = {"-i", source};
    args.insert(args.end(), target.arguments.begin(), target.arguments.end());
    const std::string output = dir.file(name + target.extension);
    args.insert(args.end(), {"-y", output});
    const ProcessResult run = run_cvtr(args);
    EXPECT_EQ(0, run.status) << run.err;
    if (log) *log = run.err;
    return output;
}

struct ColourSource {
    const char* name;
    std::string file;
    ClipSpec spec;
    Matrix matrix;  // what the patches were painted with
    bool full_range;
};

ClipSpec still_clip(const char* container, const char* codec, int width, int height, const char* pixel_format) {
    ClipSpec spec;
    spec.container = container;
    spec.video_codec = codec;
    spec.width = width;
    spec.height = height;
    spec.pixel_format = pixel_format;
    spec.audio = false;
    // 0.08 s of video and no audio, painted by the painter the caller sets on the spec.
    spec.duration = 0.08;
    return spec;
}

// Two sources name their matrix; the 1280 x 720 and 640 x 480 ones name none, so the converter has
// to choose from the picture size as their names say. The MJPEG one is full range, and the last is
// 10 bits deep.
std::vector<ColourSource> sdr_sources() {
    std::vector<ColourSource> sources;
    ColourSource hd{"BT.709 1080p", "bars709.mkv", still_clip("matroska", "ffv1", 1920, 1080, "yuv420p"), bt709, false};
    hd.spec.colour_matrix = AVCOL_SPC_BT709;
    hd.spec.colour_range = AVCOL_RANGE_MPEG;
    sources.push_back(hd);
    sources.push_back({"undescribed 1280x720 (BT.709 by size)", "bars720.mkv",
                       still_clip("matroska", "ffv1", 1280, 720, "yuv420p"), bt709, false});
    sources.push_back({"undescribed 640x480 (BT.601 by size)", "bars480.mkv",
                       still_clip("matroska", "ffv1", 640, 480, "yuv420p"), bt601, false});
    sources.push_back({"full-range MJPEG", "bars_jpeg.avi", still_clip("avi", "mjpeg", 640, 480, "yuvj420p"), bt601,
                       true});
    ColourSource deep{"10-bit BT.709", "bars10.mkv", still_clip("matroska", "ffv1", 1280, 720, "yuv420p10le"), bt709,
                      false};
    deep.spec.colour_matrix = AVCOL_SPC_BT709;
    sources.push_back(deep);
    for (ColourSource& source : sources) {
        const Matrix matrix = source.matrix;
        const bool full = source.full_range;
        // The painter copies its source's matrix and range, so it paints correctly after this loop
        // and the vector it was made from are gone.
        source.spec.painter = [matrix, full](AVFrame* frame) { paint_patches(frame, bars, matrix, full); };
    }
    return sources;
}

// Every source goes to both targets, and all eight bars must come back within 2.5 levels of their
// 0..255 values, read in the target's matrix.
TEST(Colour, BarsKeepTheirColoursInTheTargetsMatrixAndRange) {
    TempDir dir;
    for (const ColourSource& source : sdr_sources()) {
        const std::string clip = fixture_clip(source.file, source.spec);
        for (const Target* target : {&mp4, &three_gp}) {
            SCOPED_TRACE(std::string(source.name) + " -> " + target->name);
            const DecodedPicture picture = decode_picture(convert(clip, *target, dir, "bars"));
            ASSERT_GT(picture.width, 0);
            double worst = 0;
            for (size_t i = 0; i < bars.size(); ++i) {
                const Rgb got = measured_patch(picture, static_cast<int>(i), static_cast<int>(bars.size()), target->matrix);
                const double error = largest_error(got, bars[i]);
                worst = std::max(worst, error);
                // A matrix change through an 8-bit RGB picture missed by up to 5 (darker by about 4
                // codes of luma); one scale and a change at full precision stay under 2.
                EXPECT_LT(error, 2.5) << "bar " << i << " came out " << got.r << ", " << got.g << ", " << got.b;
            }
            // The worst error of each source and target pair goes into the test report as a
            // property.
            RecordProperty(std::string(source.name) + " -> " + target->name + " worst error", std::to_string(worst));
        }
    }
}

bool contains(const std::string& path, const std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file and looks for the bytes anywhere in it.
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return content.find(bytes) != std::string::npos;
}

TEST(Colour, OutputsDescribeTheirColour) {
    TempDir dir;
    // Source 2 is the undescribed 640 x 480 one, so any tags in the outputs are set by the
    // converter, not carried over from the input.
    const ColourSource source = sdr_sources()[2];
    const std::string clip = fixture_clip(source.file, source.spec);

    const std::string mp4_file = convert(clip, mp4, dir, "described");
    const ColourDescription h264 = read_colour_description(mp4_file);
    EXPECT_EQ(AVCOL_SPC_BT709, h264.matrix);
    EXPECT_EQ(AVCOL_RANGE_MPEG, h264.range);
    EXPECT_EQ(AVCOL_TRC_BT709, h264.transfer);
    EXPECT_EQ(AVCOL_PRI_BT709, h264.primaries);
    // The explicit length keeps the string to exactly its 8 bytes: an MP4 colr box of the nclx
    // kind.
    EXPECT_TRUE(contains(mp4_file, std::string("colrnclx", 8))) << "no colour box in the MP4 file";

    // The 3GP output's MPEG-4 stream is tagged with the SMPTE 170M set, the BT.601 values.
    const ColourDescription mpeg4 = read_colour_description(convert(clip, three_gp, dir, "described"));
    EXPECT_EQ(AVCOL_SPC_SMPTE170M, mpeg4.matrix);
    EXPECT_EQ(AVCOL_RANGE_MPEG, mpeg4.range);
    EXPECT_EQ(AVCOL_TRC_SMPTE170M, mpeg4.transfer);
    EXPECT_EQ(AVCOL_PRI_SMPTE170M, mpeg4.primaries);

    // A job that names a matrix itself gets it: the pictures are converted into it and tagged so.
    Target asked = mp4;
    // bt470bg is a BT.601 matrix, so the patches below are read back with bt601, allowed 6 levels
    // rather than 2.5.
    asked.arguments.insert(asked.arguments.end(), {"-colorspace", "bt470bg", "-color_primaries", "bt470bg",
                                                   "-color_trc", "gamma28"});
    asked.matrix = bt601;
    const std::string asked_file = convert(clip, asked, dir, "asked");
    const ColourDescription named = read_colour_description(asked_file);
    EXPECT_EQ(AVCOL_SPC_BT470BG, named.matrix);
    EXPECT_EQ(AVCOL_TRC_GAMMA28, named.transfer);
    const DecodedPicture picture = decode_picture(asked_file);
    ASSERT_GT(picture.width, 0);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_LT(largest_error(measured_patch(picture, static_cast<int>(i), static_cast<int>(bars.size()), bt601), bars[i]), 6.0)
            << "bar " << i;
}

// A 10-bit grey three quarters of the way between two 8-bit levels comes out nearer the upper
// one on average; cutting the two lowest bits off would give the lower one everywhere.
TEST(Colour, TenBitsAreRoundedToEightNotCut) {
    TempDir dir;
    ClipSpec spec = still_clip("matroska", "ffv1", 640, 360, "yuv420p10le");
    spec.colour_matrix = AVCOL_SPC_BT709;
    // Every 10-bit luma sample is 403, which is 100.75 in 8-bit levels, and chroma is 512,
    // neutral.
    spec.painter = [](AVFrame* frame) {
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane ? frame->height / 2 : frame->height, columns = plane ? frame->width / 2 : frame->width;
            for (int y = 0; y < rows; ++y) {
                auto* row = reinterpret_cast<uint16_t*>(frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane]);
                std::fill(row, row + columns, plane ? 512 : 4 * 100 + 3);
            }
        }
    };
    const std::string clip = fixture_clip("grey10.mkv", spec);
    Target same_size = mp4;
    // The last argument is the output size, set to the clip's own 640 x 360.
    same_size.arguments.back() = "640x360";
    const DecodedPicture picture = decode_picture(convert(clip, same_size, dir, "grey"));
    ASSERT_GT(picture.width, 0);
    double sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) sum += picture.y_at(x, y);
    // Rounding puts the mean above 100.5; cutting the low bits would give exactly 100 everywhere.
    EXPECT_GT(sum / (picture.width * picture.height), 100.5);
}

// The visual object header gains its video signal type whether or not it names its version, and
// is left alone when it has one or is not there.
TEST(Colour, Mpeg4HeaderGetsItsColourDescription) {
    // The colour the 3GP output is given: SMPTE 170M matrix, transfer and primaries in limited
    // range.
    const PictureColour bt601{AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, AVCOL_TRC_SMPTE170M, AVCOL_PRI_SMPTE170M};
    const std::vector<uint8_t> sequence = {0, 0, 1, 0xB0, 1};
    const std::vector<uint8_t> layer = {0, 0, 1, 0x20, 0x00, 0xC4};
    // Builds a stream from the sequence start, then the visual object's start code and bytes only
    // when there are any, then the layer's start; the expected outputs are built the same way.
    const auto header = [&](std::vector<uint8_t> object) {
        std::vector<uint8_t> bytes = sequence;
        if (!object.empty()) bytes.insert(bytes.end(), {0, 0, 1, 0xB5});
        bytes.insert(bytes.end(), object.begin(), object.end());
        bytes.insert(bytes.end(), layer.begin(), layer.end());
        return bytes;
    };
    // identified, version 1, priority 1 | video | described: unspecified format, limited range,
    // primaries, transfer and matrix 6 | stuffing
    const std::vector<uint8_t> described_with_version = {0x89, 0x1D, 0x41, 0x81, 0x81, 0x9F};
    const struct {
        const char* name;
        std::vector<uint8_t> object;
        std::vector<uint8_t> expected;  // empty: left alone
    } cases[] = {
        {"with version", {0x89, 0x13}, header(described_with_version)},
        {"without version", {0x09}, header({0x0E, 0xA0, 0xC0, 0xC0, 0xCF})},
        {"already described", described_with_version, {}},
        {"still texture object", {0x89, 0x23}, {}},
        {"no visual object", {}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> given = header(c.object);
        // An empty result from with_colour_description stands for a header left unchanged.
        EXPECT_EQ(c.expected, with_colour_description(given.data(), static_cast<int>(given.size()), bt601)) << c.name;
    }
}

// ---- HDR ------------------------------------------------------------------------------------------

struct HdrSource {
    const char* name;
    std::string file;
    AVColorTransferCharacteristic transfer;
    std::vector<double> grey_signals;  // R' = G' = B'
    double reference_white_signal;
    double mid_grey_signal;            // 18 % grey
};

// The test finds the reference white and mid grey patches by exact value, so both signals must
// also be in grey_signals.
std::vector<HdrSource> hdr_sources() {
    // PQ signals of 0, 5, 26 (18 % grey), 100, 203 (reference white), 400 and 1000 cd/m^2.
    return {{"PQ", "pq_ramp.mkv", AVCOL_TRC_SMPTE2084, {0.0, 0.2478, 0.38, 0.5081, 0.5807, 0.6526, 0.7518}, 0.5807,
             0.38},
            {"HLG", "hlg_ramp.mkv", AVCOL_TRC_ARIB_STD_B67, {0.0, 0.15, 0.38, 0.5, 0.75, 0.9, 1.0}, 0.75, 0.38}};
}

// The saturated BT.2020 primaries at reference white's signal follow the greys.
std::vector<Rgb> hdr_patches(const HdrSource& source) {
    // 7 greys and 3 primaries make 10 patches in 3 rows of the grid.
    std::vector<Rgb> patches;
    for (double s : source.grey_signals) patches.push_back({s, s, s});
    const double w = source.reference_white_signal;
    patches.insert(patches.end(), {{w, 0, 0}, {0, w, 0}, {0, 0, w}});
    return patches;
}

// 10-bit limited-range BT.2020 with the source's HDR transfer, painted through the BT.2020 matrix.
ClipSpec hdr_clip(const HdrSource& source) {
    ClipSpec spec = still_clip("matroska", "ffv1", 640, 360, "yuv420p10le");
    spec.colour_matrix = AVCOL_SPC_BT2020_NCL;
    spec.colour_range = AVCOL_RANGE_MPEG;
    spec.colour_transfer = source.transfer;
    spec.colour_primaries = AVCOL_PRI_BT2020;
    const std::vector<Rgb> patches = hdr_patches(source);
    spec.painter = [patches](AVFrame* frame) { paint_patches(frame, patches, bt2020, false); };
    return spec;
}

// The signal a grey of `signal` should come out with: the curve applied to the 10-bit code the
// patch was painted with, then the SDR encoding.
double expected_grey(double signal, AVColorTransferCharacteristic transfer) {
    // The signal is first rounded as the painter stores it, on the 10-bit limited scale from 64
    // up: 0.38 becomes code 397, which reads back as 333 / 876, about 0.3801.
    const double coded = (std::lround(64 + 876 * signal) - 64) / 876.0;
    // The peak is 1000 cd/m2 counted in reference whites; the curve's result on 0..1 is
    // gamma-encoded with 1/2.4 for the 8-bit output.
    const double light = tone_curve(display_light(coded, transfer), 1000.0 / reference_white_nits);
    return 255 * std::pow(light, 1 / 2.4);
}

// Lightness, chroma and hue (degrees) in Oklab, the perceptual space hue is judged in here, of
// linear light in the given primaries (through CIE XYZ).
struct Perceived {
    double lightness, chroma, hue;
};
// Linear RGB goes to CIE XYZ through the primaries' matrix, then to cone responses whose cube
// roots give Oklab's L, a and b; chroma is the length of (a, b) and hue its angle, from -180 to
// 180.
Perceived perceived(double r, double g, double b, bool bt2020_primaries) {
    static constexpr double to_xyz_709[9] = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    static constexpr double to_xyz_2020[9] = {0.6370, 0.1446, 0.1689, 0.2627, 0.6780, 0.0593, 0.0, 0.0281, 1.0610};
    const double* m = bt2020_primaries ? to_xyz_2020 : to_xyz_709;
    const double x = m[0] * r + m[1] * g + m[2] * b, y = m[3] * r + m[4] * g + m[5] * b, z = m[6] * r + m[7] * g + m[8] * b;
    const double l = std::cbrt(0.8189330101 * x + 0.3618667424 * y - 0.1288597137 * z);
    const double mm = std::cbrt(0.0329845436 * x + 0.9293118715 * y + 0.0361456387 * z);
    const double s = std::cbrt(0.0482003018 * x + 0.2643662691 * y + 0.6338517070 * z);
    const double a = 1.9779984951 * l - 2.4285922050 * mm + 0.4505937099 * s;
    const double bb = 0.0259040371 * l + 0.7827717662 * mm - 0.8086757660 * s;
    return {0.2104542553 * l + 0.7936177850 * mm - 0.0040720468 * s, std::hypot(a, bb),
            std::atan2(bb, a) * 180 / M_PI};
}

double hue_difference(double first, double second) {
    // Wraps round the circle: 350 and 10 are 340 apart, which becomes 20.
    const double difference = std::fmod(std::fabs(first - second), 360.0);
    return std::min(difference, 360 - difference);
}

// Linear light of decoded 8-bit R'G'B' (BT.1886, gamma 2.4).
double sdr_light(double code) { return std::pow(std::clamp(code / 255, 0.0, 1.0), 2.4); }

// For PQ and HLG on both targets: the converter must log the conversion, greys must follow
// expected_grey within 4 levels and keep their order, and the saturated primaries must keep their
// hue and stay saturated.
TEST(Colour, HdrIsToneMappedToSdr) {
    TempDir dir;
    for (const HdrSource& source : hdr_sources()) {
        const std::string clip = fixture_clip(source.file, hdr_clip(source));
        const std::vector<Rgb> patches = hdr_patches(source);
        const int count = static_cast<int>(patches.size());
        for (const Target* target : {&mp4, &three_gp}) {
            SCOPED_TRACE(std::string(source.name) + " -> " + target->name);
            std::string log;
            const std::string output = convert(clip, *target, dir, source.name, &log);
            // The whole log is shown when the line is missing.
            EXPECT_NE(std::string::npos, log.find("HDR converted to SDR")) << log;
            const DecodedPicture picture = decode_picture(output);
            ASSERT_GT(picture.width, 0);

            const std::string case_name = std::string(source.name) + " -> " + target->name;
            double previous = -1, worst_grey = 0, worst_hue = 0;
            for (size_t i = 0; i < source.grey_signals.size(); ++i) {
                const Rgb got = measured_patch(picture, static_cast<int>(i), count, target->matrix);
                const double want = expected_grey(source.grey_signals[i], source.transfer);
                EXPECT_NEAR(want, got.g, 4.0) << "grey of signal " << source.grey_signals[i];
                worst_grey = std::max(worst_grey, std::fabs(want - got.g));
                // Strictly rising; starting from -1 lets the first grey, signal 0, come out as 0.
                EXPECT_GT(got.g, previous) << "greys out of order at signal " << source.grey_signals[i];
                previous = got.g;
            }
            // Against the SDR renditions: reference white near SDR white, 18 % grey near the
            // BT.709 camera's 18 % grey (signal 0.409).
            const auto index_of = [&](double s) {
                // Exact equality works because these values are copies of the same constants in
                // hdr_sources.
                return static_cast<int>(std::find(source.grey_signals.begin(), source.grey_signals.end(), s) -
                                        source.grey_signals.begin());
            };
            // 0.93 * 255 is about 237.
            EXPECT_GT(measured_patch(picture, index_of(source.reference_white_signal), count, target->matrix).g,
                      0.93 * 255);
            // 0.409 * 255 is about 104.3, with a margin of 0.04 * 255, about 10.2 levels.
            EXPECT_NEAR(0.409 * 255, measured_patch(picture, index_of(source.mid_grey_signal), count, target->matrix).g,
                        0.04 * 255);

            for (int c = 0; c < 3; ++c) {
                // The primaries follow the greys: patches 7, 8 and 9 are red, green and blue.
                const int index = static_cast<int>(source.grey_signals.size()) + c;
                const Rgb got = measured_patch(picture, index, count, target->matrix);
                const Rgb was = patches[index];
                // The output's hue comes from BT.709 linear light of its gamma 2.4 codes, the
                // input's from the source transfer's display light in BT.2020 primaries.
                const auto light = [](double v) { return std::pow(std::clamp(v / 255, 0.0, 1.0), 2.4); };
                const double hue_out = perceived(light(got.r), light(got.g), light(got.b), false).hue;
                const double hue_in = perceived(display_light(was.r, source.transfer),
                                                display_light(was.g, source.transfer),
                                                display_light(was.b, source.transfer), true).hue;
                EXPECT_LE(hue_difference(hue_in, hue_out), 5.0)
                    << "primary " << c << " came out " << got.r << ", " << got.g << ", " << got.b;
                worst_hue = std::max(worst_hue, hue_difference(hue_in, hue_out));
                // Lightness stays (and HLG's OOTF darkens what has little), so BT.2020 blue comes
                // out deep; as saturated as BT.709 allows, one component is all but off.
                const double channel[3] = {got.r, got.g, got.b};
                // The primary's own component must be the largest and the weakest at most 12
                // levels.
                EXPECT_EQ(channel[c], std::max({got.r, got.g, got.b})) << "primary " << c << " lost its colour";
                EXPECT_LE(std::min({got.r, got.g, got.b}), 12.0) << "primary " << c << " came out pale";
            }
            // The worst grey and hue errors are recorded per source and target.
            RecordProperty(case_name + " worst grey error", std::to_string(worst_grey));
            RecordProperty(case_name + " worst hue error (degrees)", std::to_string(worst_hue));
        }
    }
}

// With the peak in reference whites, values below the knee pass unchanged, and the peak and
// anything above it map to 1.
TEST(Colour, ToneCurveRollsOffAboveTheKneeOnly) {
    const double peak = 1000.0 / reference_white_nits;
    EXPECT_DOUBLE_EQ(0.5, tone_curve(0.5, peak));
    EXPECT_NEAR(1.0, tone_curve(peak, peak), 1e-9);
    EXPECT_NEAR(1.0, tone_curve(3 * peak, peak), 1e-9);
    double previous = 0, previous_slope = 1;
    // From 0.76 in steps of 0.25 up to the peak, the curve must rise while its slope, measured
    // over 1e-6, never grows by more than 1e-6.
    for (double x = 0.76; x < peak; x += 0.25) {
        const double y = tone_curve(x, peak);
        const double slope = (tone_curve(x + 1e-6, peak) - y) / 1e-6;
        EXPECT_GT(y, previous);
        EXPECT_LE(slope, previous_slope + 1e-6);
        previous = y, previous_slope = slope;
    }
    // A source no brighter than reference white is not compressed.
    EXPECT_DOUBLE_EQ(0.9, tone_curve(0.9, 1.0));
}

// ---- BT.2020 into BT.709 ------------------------------------------------------------------------

// A BT.709 colour (R'G'B', gamma 2.4) as the same light in BT.2020 primaries.
Rgb carried_in_bt2020(const Rgb& c) {
    // Linearise with gamma 2.4, mix with the BT.709-to-BT.2020 primaries matrix and re-encode;
    // each row sums to 1, so white (1, 1, 1) stays (1, 1, 1).
    const double r = std::pow(c.r, 2.4), g = std::pow(c.g, 2.4), b = std::pow(c.b, 2.4);
    const auto signal = [](double light) { return std::pow(std::clamp(light, 0.0, 1.0), 1 / 2.4); };
    return {signal(0.6274 * r + 0.3293 * g + 0.0433 * b), signal(0.0691 * r + 0.9195 * g + 0.0114 * b),
            signal(0.0164 * r + 0.0880 * g + 0.8956 * b)};
}

// The exact conversion into BT.709 (0..1) of what a 10-bit limited-range BT.2020 Y'CbCr fixture
// stores of R'G'B' `c`: the rounding to 10 bits alone moves a zero component by several levels,
// since the output's gamma is steepest there.
Rgb exact_bt709_of_stored(const Rgb& c) {
    const double kr = bt2020.kr, kb = bt2020.kb, kg = 1 - kr - kb;
    const double y = kr * c.r + kg * c.g + kb * c.b;
    // Y' is stored as a 10-bit code, which is the 8-bit limited scale in quarter levels, so it is
    // rounded to a quarter and brought back; chroma goes the same way around 128 +- 112.
    const double luma = (std::lround(4 * (16 + 219 * y)) / 4.0 - 16) / 219;
    const double cb = (std::lround(4 * (128 + 112 * (c.b - y) / (1 - kb))) / 4.0 - 128) / 224;
    const double cr = (std::lround(4 * (128 + 112 * (c.r - y) / (1 - kr))) / 4.0 - 128) / 224;
    // Back to R'G'B', into linear light, through the program's BT.2020-to-BT.709 fitting, then to
    // gamma 2.4 signals again.
    const double r = luma + 2 * (1 - kr) * cr, b = luma + 2 * (1 - kb) * cb, g = (luma - kr * r - kb * b) / kg;
    const auto light = [](double signal) { return std::pow(std::clamp(signal, 0.0, 1.0), 2.4); };
    const LinearRgb fitted = bt2020_into_bt709({light(r), light(g), light(b)});
    const auto signal = [](double l) { return std::pow(std::clamp(l, 0.0, 1.0), 1 / 2.4); };
    return {signal(fitted.r), signal(fitted.g), signal(fitted.b)};
}

// An SDR BT.2020 source: its primaries and secondaries, which BT.709 cannot hold, keep their hue
// as a viewer sees it and come out as saturated as BT.709 allows; the bars of BT.709 it carries
// come out within 8 levels of their exact conversion; greys stay.
TEST(Colour, Bt2020ColoursKeepTheirHueAndBt709ColoursStay) {
    // Fifteen patches: the six BT.2020 primaries and secondaries, the six 75 % bars carried into
    // BT.2020, and three greys, in 4 rows of the grid.
    const std::vector<Rgb> wide = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    // The bars without their first, white, and their last, black.
    const std::vector<Rgb> narrow(bars.begin() + 1, bars.end() - 1);
    const std::vector<double> greys = {0.25, 0.5, 0.75};
    std::vector<Rgb> patches = wide;
    for (const Rgb& c : narrow) patches.push_back(carried_in_bt2020(c));
    for (double grey : greys) patches.push_back({grey, grey, grey});
    ClipSpec spec = still_clip("matroska", "ffv1", 640, 360, "yuv420p10le");
    spec.colour_matrix = AVCOL_SPC_BT2020_NCL;
    spec.colour_range = AVCOL_RANGE_MPEG;
    // An SDR transfer with BT.2020 primaries, so only the gamut has to change.
    spec.colour_transfer = AVCOL_TRC_BT2020_10;
    spec.colour_primaries = AVCOL_PRI_BT2020;
    spec.painter = [patches](AVFrame* frame) { paint_patches(frame, patches, bt2020, false); };
    const std::string clip = fixture_clip("bt2020_patches.mkv", spec);
    const int count = static_cast<int>(patches.size());
    TempDir dir;
    for (const Target* target : {&mp4, &three_gp}) {
        SCOPED_TRACE(target->name);
        const DecodedPicture picture = decode_picture(convert(clip, *target, dir, "bt2020"));
        ASSERT_GT(picture.width, 0);
        for (size_t i = 0; i < wide.size(); ++i) {
            const Rgb got = measured_patch(picture, static_cast<int>(i), count, target->matrix);
            const Rgb& was = wide[i];
            const Perceived in = perceived(std::pow(was.r, 2.4), std::pow(was.g, 2.4), std::pow(was.b, 2.4), true);
            const Perceived out = perceived(sdr_light(got.r), sdr_light(got.g), sdr_light(got.b), false);
            const std::string came_out = std::to_string(std::lround(got.r)) + ", " + std::to_string(std::lround(got.g)) +
                                         ", " + std::to_string(std::lround(got.b));
            // A wide colour may lose saturation but no more than 5 degrees of hue, and its weakest
            // component must be nearly off, at most 12 levels.
            EXPECT_LE(hue_difference(in.hue, out.hue), 5.0) << "colour " << i << " came out " << came_out;
            EXPECT_LE(std::min({got.r, got.g, got.b}), 12.0) << "colour " << i << " came out dull: " << came_out;
            RecordProperty(std::string(target->name) + " BT.2020 colour " + std::to_string(i),
                           came_out + ", hue " + std::to_string(out.hue) + " of " + std::to_string(in.hue));
        }
        for (size_t i = 0; i < narrow.size(); ++i) {
            const int index = static_cast<int>(wide.size() + i);
            const Rgb got = measured_patch(picture, index, count, target->matrix);
            const Rgb& was = narrow[i];
            const Perceived in = perceived(std::pow(was.r, 2.4), std::pow(was.g, 2.4), std::pow(was.b, 2.4), false);
            const Perceived out = perceived(sdr_light(got.r), sdr_light(got.g), sdr_light(got.b), false);
            // Colours that BT.709 can hold must keep their hue within 3 degrees and land within 8
            // levels of exact_bt709_of_stored, which includes the fixture's 10-bit rounding.
            EXPECT_LE(hue_difference(in.hue, out.hue), 3.0) << "BT.709 colour " << i;
            EXPECT_LE(largest_error(got, exact_bt709_of_stored(patches[index])), 8.0) << "BT.709 colour " << i;
            RecordProperty(std::string(target->name) + " BT.709 colour " + std::to_string(i),
                           std::to_string(std::lround(got.r)) + ", " + std::to_string(std::lround(got.g)) + ", " +
                               std::to_string(std::lround(got.b)) + " (largest error " +
                               std::to_string(std::lround(largest_error(got, exact_bt709_of_stored(patches[index])))) +
                               " levels from the exact conversion, chroma " + std::to_string(out.chroma / in.chroma) + ")");
        }
        for (size_t i = 0; i < greys.size(); ++i) {
            const int index = static_cast<int>(wide.size() + narrow.size() + i);
            const Rgb got = measured_patch(picture, index, count, target->matrix);
            // Each grey must come back within 3 levels on every component.
            EXPECT_LE(largest_error(got, {greys[i], greys[i], greys[i]}), 3.0) << "grey " << greys[i];
        }
    }
}

}  // namespace

/*
 * Rewrites an MPEG-4 Part 2 global header so that its visual object states the video signal type.
 * describe_mpeg4_colour takes the colour from codec parameters and proceeds only when matrix,
 * transfer and primaries are all specified. with_colour_description finds the first visual object
 * start code and has described_visual_object re-encode its leading fields through BitReader and
 * BitWriter. It then splices the result between the untouched bytes before and after. An empty
 * result at any stage leaves the extradata as it was.
 */
#include "files/mpeg4_colour_header.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t visual_object_start = 0xB5;
constexpr int video_visual_object = 1;
constexpr int unspecified_video_format = 5;

class BitReader {
public:
    BitReader(const uint8_t* data, int size) : data_(data), size_(size) {}
    // Reads count bits, most significant first, into value. It returns false when the data runs
    // out, leaving value holding only the bits read so far.
    bool read(int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= size_ * 8) return false;
            value = value << 1 | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1);
            ++position_;
        }
        return true;
    }

private:
    const uint8_t* data_;
    int size_;
    int position_ = 0;
};

class BitWriter {
public:
    void write(int count, int value) {
        for (int i = count - 1; i >= 0; --i) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            // Bit positions count from the top of each byte, so the first bit written as 1 yields
            // 0x80.
            if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    // A zero bit, then ones up to the byte boundary, as before every start code.
    void stuff() {
        // For example, after 5 bits it writes a 0 and then two 1s to reach the byte boundary.
        write(1, 0);
        while (bits_ % 8) write(1, 1);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int bits_ = 0;
};

// Offset of the first start code prefix (00 00 01) at or after `from`, or `size`.
int next_start_code(const uint8_t* data, int size, int from) {
    // The last candidate is size-3, so a prefix is never read past the end; size is returned when
    // none is found.
    for (int i = from; i + 2 < size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
    return size;
}

// The visual object header's bits after its start code, with the video signal type described;
// empty when it is no video object or describes its signal already.
std::vector<uint8_t> described_visual_object(const uint8_t* body, int size, const PictureColour& colour) {
    BitReader in(body, size);
    BitWriter out;
    int identified = 0, version = 0, priority = 0, type = 0, signal_type = 0;
    if (!in.read(1, identified)) return {};
    // The identifier flag is copied, and when it is set the 4-bit version and 3-bit priority
    // follow.
    out.write(1, identified);
    if (identified) {
        if (!in.read(4, version) || !in.read(3, priority)) return {};
        out.write(4, version);
        out.write(3, priority);
    }
    // Only a video visual object whose signal type flag is 0 is rewritten.
    if (!in.read(4, type) || type != video_visual_object || !in.read(1, signal_type) || signal_type) return {};
    out.write(4, type);
    // Written in order: the signal type flag set, the video format, a full-range bit (1 only for
    // JPEG range), the colour description flag, then three 8-bit codes. Input bits after
    // signal_type are not copied; stuffing ends the body.
    out.write(1, 1);
    out.write(3, unspecified_video_format);
    out.write(1, colour.range == AVCOL_RANGE_JPEG);
    out.write(1, 1);
    out.write(8, colour.primaries);
    out.write(8, colour.transfer);
    out.write(8, colour.matrix);
    out.stuff();
    return out.bytes();
}

}  // namespace

std::vector<uint8_t> with_colour_description(const uint8_t* header, int size, const PictureColour& colour) {
    // at+3 < size ensures the start code's fourth byte exists before it is read.
    for (int at = next_start_code(header, size, 0); at + 3 < size; at = next_start_code(header, size, at + 3)) {
        if (header[at + 3] != visual_object_start) continue;
        const int body = at + 4;
        const int end = next_start_code(header, size, body);
        const std::vector<uint8_t> described = described_visual_object(header + body, end - body, colour);
        // Only the first visual object is considered; if it cannot be described, the header stays
        // unchanged.
        if (described.empty()) return {};
        // Keeps everything up to and including the start code, the new body, then everything from
        // the next start code on.
        std::vector<uint8_t> result(header, header + body);
        result.insert(result.end(), described.begin(), described.end());
        result.insert(result.end(), header + end, header + size);
        return result;
    }
    return {};
}

bool describe_mpeg4_colour(AVCodecParameters* parameters) {
    // Any other codec, or no global header, needs nothing, and that counts as success.
    if (parameters->codec_id != AV_CODEC_ID_MPEG4 || !parameters->extradata) return true;
    const PictureColour colour{parameters->color_space, parameters->color_range, parameters->color_trc,
                               parameters->color_primaries};
    if (colour.matrix == AVCOL_SPC_UNSPECIFIED || colour.transfer == AVCOL_TRC_UNSPECIFIED ||
        colour.primaries == AVCOL_PRI_UNSPECIFIED)
        return true;
    const std::vector<uint8_t> header =
        with_colour_description(parameters->extradata, parameters->extradata_size, colour);
    if (header.empty()) return true;
    // The buffer is zero-padded by AV_INPUT_BUFFER_PADDING_SIZE, as libavcodec requires of
    // extradata.
    auto* replacement = static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!replacement) return false;
    std::copy(header.begin(), header.end(), replacement);
    // The old header is freed only after the replacement exists, so a failed allocation leaves
    // parameters intact.
    av_free(parameters->extradata);
    parameters->extradata = replacement;
    parameters->extradata_size = static_cast<int>(header.size());
    return true;
}

/*
 * Guesses the character set of a text subtitle file from its first bytes. is_utf8 walks the bytes
 * sequence by sequence with utf8_sequence_length, which refuses bad continuation bytes, overlong
 * forms, surrogates and values past U+10FFFF. Text that passes is named UTF-8; other text is told
 * apart as Windows-1252 or ISO 8859-1 by whether any byte falls in 0x80..0x9F.
 */
#include "picture/subtitle_charset.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

// Length of the UTF-8 sequence that starts at bytes[at], or 0 when it is not a valid one
// (overlong forms and surrogates included).
size_t utf8_sequence_length(std::string_view bytes, size_t at) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
    else return 0;
    // A sequence cut by the end of a partial read still counts as valid.
    const size_t available = std::min(length, bytes.size() - at);
    // Only the bytes present are checked. A 3-byte lead followed by one continuation byte at the
    // end of the read returns 2, which ends the walk in is_utf8.
    for (size_t i = 1; i < available; ++i) {
        const auto next = static_cast<uint8_t>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (available < length) return available;
    static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The value checks apply only to complete sequences: C0 80 decodes to 0, below the 2-byte
    // minimum of 0x80, and is refused.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool is_utf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = utf8_sequence_length(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

// Empty input passes is_utf8 and counts as UTF-8.
std::string detect_subtitle_charset(std::string_view bytes) {
    if (is_utf8(bytes)) return "UTF-8";
    const bool windows_range = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte >= 0x80 && byte <= 0x9F;
    });
    return windows_range ? "CP1252" : "ISO-8859-1";
}

std::string detect_subtitle_file_charset(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string bytes(64 * 1024, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Shrinking to gcount fits files shorter than 64 KiB, so an empty file gives UTF-8.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return detect_subtitle_charset(bytes);
}

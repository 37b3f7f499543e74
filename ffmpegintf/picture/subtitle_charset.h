// The character set of a text subtitle file, guessed from its bytes: files written on Windows are
// often Windows-1252 or ISO 8859-1, which the subtitle decoders refuse as invalid UTF-8 unless they
// are told to convert them.
#pragma once

#include <string>
#include <string_view>

// "UTF-8" for text that is valid UTF-8 (with or without a byte-order mark, or plain ASCII);
// "CP1252" for other text that uses a byte in 0x80..0x9F, where Windows-1252 puts its quotes, dashes
// and euro sign and ISO 8859-1 only control codes; "ISO-8859-1" otherwise. The names are those the
// decoders' character-set conversion takes.
std::string detect_subtitle_charset(std::string_view bytes);

// The same for the first 64 KiB of the file at `path`; empty when it cannot be read.
std::string detect_subtitle_file_charset(const std::string& path);

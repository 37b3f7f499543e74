/*
 * Reads and writes the size limits a user picks or types. parse_size_limit turns text such as "3.5
 * MB" or "No limit" into bytes, where 0 means no limit. size_limit_text turns bytes back into the
 * largest decimal unit whose spelling parse_size_limit reads back to the same count. Units are
 * powers of 1000, and every choice in the list parses.
 */
#include "planning/size_limit.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int64_t kKilo = 1000;
constexpr std::int64_t kMega = 1000 * kKilo;
constexpr std::int64_t kGiga = 1000 * kMega;
// The largest limit accepted, 10^12 bytes; anything above it is refused rather than clamped.
constexpr double kLargestLimit = 1000.0 * kGiga;

std::string lower_without_blanks(const std::string& text) {
    std::string key;
    for (unsigned char c : text)
        if (!std::isspace(c)) key += static_cast<char>(std::tolower(c));
    return key;
}

std::int64_t unit_of(const std::string& suffix) {
    // An empty suffix means bytes, so "500" reads as 500 bytes; 0 marks an unknown suffix.
    if (suffix.empty() || suffix == "b" || suffix == "bytes") return 1;
    if (suffix == "k" || suffix == "kb") return kKilo;
    if (suffix == "m" || suffix == "mb") return kMega;
    if (suffix == "g" || suffix == "gb") return kGiga;
    return 0;
}

// The shortest decimal spelling of value / unit ("3.5", "16").
std::string scaled(std::int64_t value, std::int64_t unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value) / static_cast<double>(unit));
    return text;
}

}  // namespace

const ChoiceList& size_limit_choices() {
    static const ChoiceList list{
        {"No limit", "300 KB", "600 KB", "1 MB", "3.5 MB", "10 MB", "16 MB", "25 MB", "50 MB", "100 MB"}, 0};
    return list;
}

bool parse_size_limit(const std::string& text, std::int64_t& bytes) {
    const std::string key = lower_without_blanks(text);
    if (key == "nolimit" || key == "none") {
        bytes = 0;
        return true;
    }
    // Decimal digits with at most one point: a general number reader would also take hexadecimal,
    // exponents and "inf".
    size_t used = 0;
    bool point = false, digits = false;
    for (; used < key.size(); ++used) {
        const unsigned char c = static_cast<unsigned char>(key[used]);
        if (std::isdigit(c)) digits = true;
        else if (c == '.' && !point) point = true;
        else break;
    }
    const std::int64_t unit = unit_of(key.substr(used));
    if (!digits || unit == 0) return false;
    // strtod sees only the digits and point checked above; a lone "." has no digit and was already
    // refused.
    const double number = std::strtod(key.substr(0, used).c_str(), nullptr);
    // Zero in any unit, such as "0 MB", also means no limit.
    if (number == 0) {
        bytes = 0;
        return true;
    }
    const double value = number * static_cast<double>(unit);
    // Amounts that are not whole bytes are refused: "1.2345 kb" would be 1234.5 bytes.
    if (value > kLargestLimit || std::fabs(value - std::round(value)) > 1e-6) return false;
    bytes = std::llround(value);
    // A positive amount too small to round to a byte, such as "0.0000001", ends here as false.
    return bytes > 0;
}

std::string size_limit_text(std::int64_t bytes) {
    if (bytes <= 0) return "No limit";
    for (const auto& [unit, name] : {std::pair{kGiga, " GB"}, std::pair{kMega, " MB"}, std::pair{kKilo, " KB"}}) {
        // Only units that read back exactly: 1,234,567 bytes stays in bytes rather than "1.23457 MB".
        if (bytes < unit) continue;
        std::int64_t read_back = 0;
        // For example, 1,500 bytes skips GB and MB, and "1.5 KB" reads back as 1,500.
        const std::string text = scaled(bytes, unit) + name;
        if (parse_size_limit(text, read_back) && read_back == bytes) return text;
    }
    return std::to_string(bytes) + " bytes";
}

// %g keeps six significant digits and drops trailing zeros, so 25.0 prints "25".
std::string short_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

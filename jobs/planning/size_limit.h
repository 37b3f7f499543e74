// The size limit a user can set for every output file: the fixed choices, a typed value, and how
// both are read and written. Sizes are decimal: KB = 1000 bytes, MB = 1,000,000 bytes,
// GB = 1,000,000,000 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "planning/conversion_settings.h"

// "No limit" (0 bytes) first, then 300 KB, 600 KB, 1 MB, 3.5 MB, 10 MB, 16 MB, 25 MB, 50 MB and
// 100 MB; "No limit" is the default.
const ChoiceList& size_limit_choices();

// Reads a limit as users type it: "300K", "300 KB", "16M", "3.5 MB", "1.5G" (case ignored, "B"
// optional), a bare number of bytes, or "No limit" / "none" / "0" for no limit (0). Answers false
// for anything else, for a fraction of a byte and for sizes beyond 1 TB.
bool parse_size_limit(const std::string& text, std::int64_t& bytes);

// The text of a limit in the units the list uses: "No limit", "300 KB", "3.5 MB", "1.5 GB",
// "1500 bytes"; parse_size_limit() reads it back to the same number of bytes.
std::string size_limit_text(std::int64_t bytes);

// A number as the plans' texts give it: "10", "12.2", "4.75", "29.97".
std::string short_number(double value);

// Duration texts that keep the fraction of their last second. Rows show whole seconds
// ("%02d:%02d:%02d"); a clip shorter than a second would read as no duration at all, so the texts
// the jobs carry may add the fraction ("00:00:00.480"). The frame count of a job reads only the
// whole seconds; estimates and percentages read the fraction too.
#pragma once

#include <cstdint>
#include <string>

// Whole seconds of an "h:m:s" text, each field read as atoi reads it (leading blanks, a sign,
// then digits; a field without digits, or a missing field, counts 0). The result saturates at
// the int range instead of overflowing.
int duration_seconds(const std::string& text);

// "1:05", "1:02:03": a duration of whole seconds as a clock shows it.
std::string clock_text(int seconds);

// whole_text followed by the milliseconds of duration_us beyond its whole seconds, when there are
// any and whole_text is a duration.
std::string duration_text_with_fraction(const std::string& whole_text, std::int64_t duration_us);

// Seconds of "h:m:s" or "h:m:s.fff"; 0 for a text without a duration ("--:--:--", "").
double exact_duration_seconds(const std::string& text);

// The text as rows show it: without its fraction.
std::string whole_seconds_text(const std::string& text);

/*
 * Compares picture ratios through their "%0.2f" text, so 1.333 and 1.3349 both print "1.33" and
 * match.
 */
#include "planning/picture_geometry.h"

#include <cstdio>
#include <string>

bool ratios_print_same(double first, double second) {
    char first_text[64], second_text[64];
    std::snprintf(first_text, sizeof first_text, "%0.2f", first);
    std::snprintf(second_text, sizeof second_text, "%0.2f", second);
    return std::string(first_text) == second_text;
}

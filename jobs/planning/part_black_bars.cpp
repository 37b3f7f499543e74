/*
 * Re-measures a row's bars over its chosen part, keeping the old bars if the search fails.
 */
#include "planning/part_black_bars.h"

#include "black_bar_search.h"

void judge_black_bars_over_part(SourceRow& row) {
    if (!row.streams.video) return;
    BlackBars bars;
    if (find_black_bars_in_part(row.path, row.choices.start_us, row.choices.end_us, bars)) row.black_bars = bars;
}

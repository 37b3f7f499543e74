// Black bars judged over the part of a clip the user chose, once the choice is made: a film's
// part may be framed otherwise than the whole (a letterboxed title sequence before a full-frame
// film). Opens the file, so it is called where the part is chosen, never while jobs are planned.
#pragma once

#include "planning/source_record.h"

// Sets the row's bars to those of the part its choices name (of the whole file without one). A row
// without pictures, or whose file cannot be read, keeps its bars.
void judge_black_bars_over_part(SourceRow& row);

// The last stage of a job's plan: the engine's argument tokens, written from what the earlier
// stages decided. Nothing is chosen here; the order of the tokens is fixed.
#pragma once

#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/picture_geometry.h"
#include "planning/source_record.h"
#include "planning/source_selection.h"
#include "planning/subtitle_choice.h"

// The engine's argument tokens of one job, in the builder's fixed order, ending with "-y" and
// `engine_output_path`. The 3GP formats name "-padleft"/"-padright" and "-croptop"/"-cropbottom"
// only for a picture that has such bands (black bars cropped above or below count as those). `source_rate` only matters for "Same as source": a
// known rate is given as "-r" (kept_frame_rate()), an unknown one leaves the rate to the engine.
// A selection with a part seeks with "-ss" before "-i" and stops with "-t" after it; its streams
// are mapped with "-map 0:i" after the input. Chosen `subtitles` add "-burnsubs FILE" or
// "-burnsubs_track N" before "-y"; none add nothing. An MP4 job at constant quality
// (uses_constant_quality()) gives "-crf", "-maxrate" and "-bufsize" where others give "-b".
// Loudness evened out adds "-loudness TARGET" after the volume.
std::vector<std::string> job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                    const FittedPicture& picture, const std::string& engine_output_path,
                                    const SourceFrameRate& source_rate = {}, const SourceSelection& selection = {},
                                    const SubtitleChoice& subtitles = {});

// The tokens joined by single "?" characters.
std::string join_arguments(const std::vector<std::string>& tokens);

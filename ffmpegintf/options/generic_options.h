// Library options given by name on the command line (through the catch-all row) and their
// transfer onto the contexts that inputs and outputs create.
//
// set_generic_option() (option_handlers.h) stores a value on the engine's templates
// (engine.codec_templates, engine.format_template, engine.scaler_template) and records the
// option's name in engine.generic_option_names. Values that only a particular encoder or muxer
// understands (an AAC profile name, "muxrate", "scan_offset") are kept by name in
// engine.private_codec_options / engine.private_format_options and applied to each later
// context that accepts them.
#pragma once

#include "cvtr.h"

// Copies each option named in engine.generic_option_names, in order, from `source` to `target`,
// two objects of the same library class (codec contexts, or format contexts), where the library
// flags the option with all bits of `required_flags` (AV_OPT_FLAG_*). Neither object changes
// owner; options the objects lack are skipped.
void copy_generic_options(void* source, void* target, int required_flags);

// Applies engine.private_codec_options, in order, to a freshly allocated encoder context (before
// it is opened). Options the encoder does not accept are skipped silently.
void apply_private_codec_options(AVCodecContext* encoder);

// Applies engine.private_format_options, in order, to the private options of a new output
// context. Options the muxer does not have are skipped silently.
void apply_private_format_options(AVFormatContext* output);

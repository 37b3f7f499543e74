/*
 * Sets rate-distortion macroblock decisions and trellis quantisation for MPEG-4, except in first
 * passes.
 */
#include "files/encoder_defaults.h"

void apply_encoder_quality_defaults(AVCodecContext* enc, bool first_pass) {
    if (first_pass) return;
    switch (enc->codec_id) {
    case AV_CODEC_ID_MPEG4:
        enc->mb_decision = FF_MB_DECISION_RD;
        enc->trellis = 1;
        break;
    default:
        break;
    }
}

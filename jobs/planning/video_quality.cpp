#include "planning/video_quality.h"

#include <strings.h>

namespace {

// "Standard" is the factor whose 1280 x 720 files land near the bit-rate list's default for that
// size (2500 kbit/s) on typical moving pictures. Measured with bench/quality_bench mp4-quality on
// its 5-second scenes (3 s at 2160p) made into the default 720p job (video kbit/s of the file):
//   factor        detail   text   grain   fast pan   still   detail 2160p
//   18               902   1950   14829       4241     770           1454
//   20               819   1239    6724       3731     697           1338
//   22               711    847    2436       3219     605           1116
//   list 2500k      1558   2219    2411       2251    1312           1559
// At 20 the four moving scenes' median (2485) lands on the list's rate; the grain and the fast pan
// get what they need (+0.6 and +6.3 dB PSNR-Y against the list's files), the still takes half
// the list's bytes (-2.3 dB, at 42 dB) and the clean slow pans a little less than it. Over all six
// the median is 1288 kbit/s, as the list's own files undershoot its rate to 1905 on these.
// Each step is 3 apart: about 1.5 times the bytes, a difference a viewer sees side by side.
constexpr int kStandardFactor = STANDARD_QUALITY_FACTOR;

}  // namespace

const std::vector<QualityLevel>& quality_levels() {
    static const std::vector<QualityLevel> levels{
        {"Compact", kStandardFactor + 3},
        {"Standard", kStandardFactor},
        {"High", kStandardFactor - 3},
        {"Very high", kStandardFactor - 6},
    };
    return levels;
}

int default_quality_level() { return 1; }

int default_quality_factor() { return quality_levels()[static_cast<size_t>(default_quality_level())].factor; }

int quality_level_named(const std::string& name) {
    const std::vector<QualityLevel>& levels = quality_levels();
    for (size_t index = 0; index < levels.size(); ++index)
        if (strcasecmp(levels[index].name, name.c_str()) == 0) return static_cast<int>(index);
    return -1;
}

int quality_level_of_factor(int factor) {
    const std::vector<QualityLevel>& levels = quality_levels();
    for (size_t index = 0; index < levels.size(); ++index)
        if (levels[index].factor == factor) return static_cast<int>(index);
    return -1;
}

bool uses_constant_quality(const ConversionSettings& settings) {
    return is_mp4_format(settings.file_format) && settings.quality_factor > 0 && settings.max_size_bytes == 0;
}

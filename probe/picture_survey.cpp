#include "picture_survey.h"

#include "black_bar_search.h"

bool survey_pictures(const std::string& path, BlackBars& bars, PictureComplexity& complexity, std::string* error) {
    BlackBarTally bar_tally;
    ComplexityTally complexity_tally;
    PictureShape shape;
    // The bars are read first: the complexity reads on past the sampled picture.
    const auto look = [&](const AVFrame& picture, PictureSampler& sampler) {
        bar_tally.look(picture);
        complexity_tally.look(picture, sampler);
    };
    if (!look_at_spread_pictures(path, kBlackBarSamples, look, shape, error)) return false;
    bars = bar_tally.bars(shape);
    complexity = complexity_tally.complexity();
    return true;
}

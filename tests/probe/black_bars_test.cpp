// Black bars baked into a clip's pictures are found on pictures spread over it, and only where
// every picture with content shows them: a dark scene, a fade from black or a clip without bars
// keeps its whole picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "black_bar_search.h"
#include "black_bars.h"
#include "fixtures.h"

void PrintTo(const BlackBars& bars, std::ostream* out) {
    *out << "top " << bars.top << ", bottom " << bars.bottom << ", left " << bars.left << ", right " << bars.right;
}

namespace {

struct BarCase {
    const char* name;
    int top, bottom, left, right;  // drawn into the coded pictures
    double brightness;
    double black_until;
    BlackBars found;
    const char* container = "avi";
    int width = 320, height = 180;
    int rotation = 0;
};

TEST(BlackBarSearch, FindsTheBarsEveryPictureAgreesOn) {
    const BarCase cases[] = {
        {"letterboxed", 24, 24, 0, 0, 1.0, 0.0, {24, 24, 0, 0}},
        {"pillarboxed", 0, 0, 40, 40, 1.0, 0.0, {0, 0, 40, 40}},
        {"both", 16, 16, 32, 32, 1.0, 0.0, {16, 16, 32, 32}},
        {"none", 0, 0, 0, 0, 1.0, 0.0, {}},
        // Uneven and odd bars: taken to an even number of lines, never into the picture.
        {"uneven", 23, 30, 0, 0, 1.0, 0.0, {22, 30, 0, 0}},
        {"dark scene", 0, 0, 0, 0, 0.15, 0.0, {}},
        {"dark scene, letterboxed", 24, 24, 0, 0, 0.15, 0.0, {24, 24, 0, 0}},
        {"fade from black", 0, 0, 0, 0, 1.0, 1.5, {}},
        {"fade from black, letterboxed", 24, 24, 0, 0, 1.0, 1.5, {24, 24, 0, 0}},
        {"black throughout", 0, 0, 0, 0, 0.0, 0.0, {}},
        // A phone's recording stored on its side: the coded side bars stand above and below.
        {"turned a quarter", 0, 0, 24, 24, 1.0, 0.0, {24, 24, 0, 0}, "mp4", 180, 320, 90},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec;
        spec.container = c.container;
        spec.width = c.width;
        spec.height = c.height;
        spec.duration = 3.0;
        spec.audio = false;
        spec.rotation = c.rotation;
        spec.bar_top = c.top;
        spec.bar_bottom = c.bottom;
        spec.bar_left = c.left;
        spec.bar_right = c.right;
        spec.brightness = c.brightness;
        spec.black_until = c.black_until;
        std::string name = c.name;
        for (char& letter : name)
            if (letter == ' ' || letter == ',') letter = '_';
        const std::string path = fixture_clip("bars_" + name + "." + c.container, spec);
        BlackBars bars{-1, -1, -1, -1};
        std::string error;
        ASSERT_TRUE(find_black_bars(path, bars, &error)) << error;
        EXPECT_EQ(bars, c.found);
    }
}

// A letterboxed title sequence of 3 s before a full-frame film: the bars belong to a part inside
// it, and to no part reaching past it nor to the whole.
TEST(BlackBarSearch, APartIsJudgedOnItsOwnPictures) {
    ClipSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.duration = 6.0;
    spec.audio = false;
    spec.bar_top = spec.bar_bottom = 24;
    spec.bars_until = 3.0;
    const std::string path = fixture_clip("bars_title_sequence.avi", spec);
    constexpr std::int64_t S = 1000000;
    const struct {
        const char* name;
        std::int64_t start_us, end_us;
        BlackBars found;
    } cases[] = {
        {"the title sequence", 0, 2 * S, {24, 24, 0, 0}},
        {"inside the title sequence", S / 2, 2 * S + S / 2, {24, 24, 0, 0}},
        {"the film", 3 * S, -1, {}},
        {"across both", 2 * S, 5 * S, {}},
        {"the whole", 0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlackBars bars{-1, -1, -1, -1};
        std::string error;
        ASSERT_TRUE(find_black_bars_in_part(path, c.start_us, c.end_us, bars, &error)) << error;
        EXPECT_EQ(bars, c.found);
    }
    BlackBars whole{-1, -1, -1, -1};
    ASSERT_TRUE(find_black_bars(path, whole));
    EXPECT_EQ(whole, BlackBars{});
}

TEST(BlackBarSearch, AFileWithoutPicturesHasNoBarsToFind) {
    ClipSpec spec;
    spec.container = "wav";
    spec.video = false;
    const std::string path = fixture_clip("bars_tone.wav", spec);
    BlackBars bars{2, 2, 2, 2};
    std::string error;
    EXPECT_FALSE(find_black_bars(path, bars, &error));
    EXPECT_EQ(bars, (BlackBars{2, 2, 2, 2}));
    EXPECT_FALSE(error.empty());
}

TEST(BlackBars, PicturesDecideTogether) {
    const struct {
        const char* name;
        std::vector<BlackBars> pictures;
        BlackBars agreed;
    } cases[] = {
        {"one picture proves nothing", {{20, 20, 0, 0}}, {}},
        {"the least black of them, made even", {{20, 21, 8, 9}, {31, 21, 8, 9}, {24, 40, 9, 10}}, {20, 20, 8, 8}},
        {"a side black over 30 % of the picture is a dark one", {{60, 10, 0, 0}, {70, 12, 0, 0}}, {}},
        {"black at one side only is a dark one", {{0, 0, 24, 0}, {0, 0, 30, 0}}, {}},
        {"a bar far wider than its partner is cut to it", {{0, 0, 20, 70}, {0, 0, 22, 72}}, {0, 0, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agreed_black_bars(c.pictures, 320, 180), c.agreed);
    }
}

}  // namespace

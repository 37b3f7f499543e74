// The cvtr program's output files: the overwrite question, files created before the input check,
// and the informational listings of this area.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// A temporary stream in binary mode writes and flushes the text when the statement ends, replacing
// any earlier contents.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checking the sizes first keeps the unsigned subtraction below from wrapping when the text is
// shorter than the tail.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The input check prints this, so an error stream ending with it means the run got past every
// output step.
const char no_input[] = "Must supply at least one input file\n";

// The output is opened while its name is parsed, before inputs are checked, so the file exists for
// a moment; the failing check must leave nothing behind.
TEST(OutputFile, CreatedBeforeTheInputCheckIsRemovedWhenTheCheckFails) {
    TempDir dir;
    const ProcessResult result = run_cvtr({dir.file("out.3gp")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ends_with(result.err, no_input)) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.3gp")));
}

TEST(OutputFile, ExistingFileIsOnlyReplacedWhenTheUserAgrees) {
    struct Case {
        std::vector<std::string> options;
        std::string name;
        std::string answer;
        bool asked;
        bool replaced;
    };
    // No case gives an input, so every run ends with status 1. A replaced file shows as a run that
    // reached the input check; a kept one shows as a run that stopped at the question. "Y" counts
    // as yes without a newline.
    const Case cases[] = {
        {{}, "kept.3gp", "", true, false},            // end of input is not "yes"
        {{}, "no.3gp", "n\n", true, false},
        {{}, "yes.3gp", "y\n", true, true},
        {{}, "upper.3gp", "Y", true, true},
        {{"-y"}, "forced.3gp", "", false, true},
        {{}, "clip: take 2.3gp", "", true, false},    // a ":" in a local path still names a file
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file(c.name);
        write_file(path, "precious");
        std::vector<std::string> args = c.options;
        args.push_back(path);
        // c.answer is fed as standard input; an empty answer ends that input at once.
        const ProcessResult result = run_cvtr(args, c.answer);
        const std::string question = "File '" + path + "' already exists. Overwrite ? [y/N] ";
        EXPECT_EQ(result.err.find(question) != std::string::npos, c.asked) << c.name << "\n" << result.err;
        EXPECT_EQ(result.status, 1) << c.name;
        if (c.replaced) {
            EXPECT_TRUE(ends_with(result.err, no_input)) << c.name << "\n" << result.err;
            // Only the loss of the old contents is checked, not what replaced them.
            EXPECT_NE(read_file(path), "precious") << c.name;
        } else {
            EXPECT_TRUE(ends_with(result.err, question + "Not overwriting - exiting\n")) << c.name << "\n" << result.err;
            EXPECT_EQ(read_file(path), "precious") << c.name;
        }
    }
}

TEST(OutputFile, FilePrefixedNameIsAskedAbout) {
    TempDir dir;
    const std::string path = dir.file("out.3gp");
    write_file(path, "precious");
    // The "file:" prefix still names the local file, so the question is asked; with nothing on
    // standard input the run refuses.
    const ProcessResult result = run_cvtr({"file:" + path});
    EXPECT_TRUE(ends_with(result.err, "Not overwriting - exiting\n")) << result.err;
    EXPECT_EQ(read_file(path), "precious");
}

TEST(OutputFile, NoQuestionWhenStandardInputCarriesTheSource) {
    TempDir dir;
    // The clip's bytes go to standard input, so no answer can be read from it and the run exits
    // with a different message instead of asking.
    const std::string source = read_file(fixture_clip("output_stdin_clip.avi", ClipSpec{}));
    const std::string path = dir.file("out.3gp");
    write_file(path, "precious");
    const ProcessResult result = run_cvtr({"-i", "-", path}, source);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ends_with(result.err, "File '" + path + "' already exists. Exiting.\n")) << result.err;
    EXPECT_EQ(read_file(path), "precious");
}

TEST(OutputFile, UnknownExtensionNeedsAFormat) {
    TempDir dir;
    const ProcessResult result = run_cvtr({dir.file("out.nothing")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ends_with(result.err, "Unable to find a suitable output format for '" + dir.file("out.nothing") +
                                          "'\n"))
        << result.err;
}

TEST(Listings, PixelFormatTableHasAHeaderAndEveryFormat) {
    const ProcessResult result = run_cvtr({"-pix_fmt", "list"});
    EXPECT_EQ(result.status, 0);
    std::istringstream lines(result.out);
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line);) table.push_back(line);
    // Counting stops at the first index that has no descriptor.
    int formats = 0;
    while (av_pix_fmt_desc_get(static_cast<AVPixelFormat>(formats))) ++formats;
    // One header line plus one line per pixel format.
    ASSERT_EQ(static_cast<int>(table.size()), formats + 1);
    char header[128];
    // Given AV_PIX_FMT_NONE, av_get_pix_fmt_string writes the column header rather than a format
    // row.
    EXPECT_EQ(table[0], av_get_pix_fmt_string(header, sizeof header, AV_PIX_FMT_NONE));
    // rfind from position 0 is a starts-with test; yuv420p is format 0, so it is the first row.
    EXPECT_EQ(table[1].rfind("yuv420p", 0), 0u) << table[1];
}

TEST(Listings, FormatsListsWhatTheLibrariesOffer) {
    const ProcessResult result = run_cvtr({"-formats"});
    EXPECT_EQ(result.status, 0);
    const std::string& out = result.out;
    // All four markers must exist and appear in this order; each list is then cut out as the text
    // between its marker and the next.
    const size_t formats = out.find("File formats:\n");
    const size_t codecs = out.find("\nCodecs:\n");
    const size_t protocols = out.find("\nSupported file protocols:\n");
    const size_t abbreviations = out.find(
        "\nFrame size, frame rate abbreviations:\n ntsc pal qntsc qpal sntsc spal film ntsc-film sqcif qcif cif 4cif\n");
    ASSERT_NE(formats, std::string::npos);
    ASSERT_NE(codecs, std::string::npos);
    ASSERT_NE(protocols, std::string::npos);
    ASSERT_NE(abbreviations, std::string::npos);
    EXPECT_LT(formats, codecs);
    EXPECT_LT(codecs, protocols);
    EXPECT_LT(protocols, abbreviations);
    const std::string format_list = out.substr(formats, codecs - formats);
    const std::string codec_list = out.substr(codecs, protocols - codecs);
    // The letter columns before a name mark what the libraries can do with it: avi both reads and
    // writes, 3gp only writes, the file protocol does input and output.
    EXPECT_NE(format_list.find(" DE avi "), std::string::npos) << "avi reads and writes";
    EXPECT_NE(format_list.find("  E 3gp "), std::string::npos);
    EXPECT_NE(codec_list.find(" DEV mpeg4 "), std::string::npos);
    EXPECT_NE(out.substr(protocols, abbreviations - protocols).find(" IO file"), std::string::npos);
    // The abbreviation notes close the whole listing.
    EXPECT_TRUE(ends_with(out, "for file formats it is even\nworse.\n"));
}

}  // namespace

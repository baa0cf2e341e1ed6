/*
 * Tests opening and reading text files, from the refusal messages to line and column positions.
 * Refusals are seen in two ways: openInput writes a line and fails a check, which the helpers here
 * capture, while tryOpenInput returns the reason. Offsets count from the first byte after a byte
 * order mark. The line tests hold LineIndex, endsLine and lineFrom to the same idea of where a
 * line ends.
 */
#include "base/text_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/check_capture.h"
#include "tests/support/temporary_directory.h"

namespace {

class TextInput : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (scratch.path() / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the bytes as given, which the tests of byte order marks and offsets
        // depend on.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    test_support::TemporaryDirectory scratch{"text_input_test"};
};

// The plain line openInput writes and the check that stops it.
struct Refusal {
    std::string line;
    std::string expression;
};

// Captures standard error around the failing check and keeps its first line only. The expression
// comes back as text, so a case can tell which check stopped the call.
Refusal refusalOf(const char* name, const char* suffix, const SourcePosition& namedAt) {
    testing::internal::CaptureStderr();
    const std::string expression = test_support::failedCheck([&] { openInput(name, suffix, "scene", namedAt); });
    const std::string err = testing::internal::GetCapturedStderr();
    return Refusal{err.substr(0, err.find('\n')), expression};
}

}  // namespace

TEST_F(TextInput, OneWordingForEveryRefusalAtTheNameOrOnTheFile) {
    ASSERT_EQ(mkdir(path("folder.txt").c_str(), 0700), 0);
    // A plain blocking open of a pipe for reading would wait for a writer, and this one has none.
    ASSERT_EQ(mkfifo(path("pipe.txt").c_str(), 0600), 0);
    const std::string missing = path("missing.txt"), folder = path("folder.txt"), pipe = path("pipe.txt");
    const struct {
        std::string name;
        const char* suffix;
        SourcePosition namedAt;
        std::string line;
        const char* expression;
    } cases[] = {
        {missing, ".txt", {}, missing + ": cannot open the file: No such file or directory", "file != NULL"},
        {folder, ".txt", {}, folder + ": cannot open the file: it is a directory, not a regular file", "file != NULL"},
        {pipe, nullptr, {}, pipe + ": cannot open the file: it is a pipe, not a regular file", "file != NULL"},
        {"/dev/zero", nullptr, {}, "/dev/zero: cannot open the file: it is a character device, not a regular file",
         "file != NULL"},
        {"scene.TXT", ".txt", {}, "scene.TXT: cannot open the file: a scene file name must end in \".txt\"",
         "!strcmp(ext,\".txt\")"},
        {"a.obj", ".obj", {"list.txt", 3, 8}, "list.txt:3:8: cannot open \"a.obj\": No such file or directory",
         "file != NULL"},
        {"a.txt", ".obj", {"list.txt", 3, 8},
         "list.txt:3:8: cannot open \"a.txt\": a scene file name must end in \".obj\"", "!strcmp(ext,\".obj\")"},
    };
    // A null suffix accepts any name. "scene.TXT" and "a.txt" get the suffix message although
    // neither file was created, so the name is checked before the file is opened, and case counts.
    // Where namedAt is filled in, the line starts with that position instead of the file name.
    for (const auto& c : cases) {
        const Refusal refusal = refusalOf(c.name.c_str(), c.suffix, c.namedAt);
        EXPECT_EQ(refusal.line, c.line);
        EXPECT_EQ(refusal.expression, c.expression) << c.name;
    }
}

TEST_F(TextInput, TheChecksNameTheCallersPlaceInTheSource) {
    test_support::ThrowingChecks throwing;
    try {
        testing::internal::CaptureStderr();
        // Called directly, since the file reported must be the one containing this call.
        openInput(path("missing.txt").c_str(), ".txt", "scene");
        FAIL() << "opened a missing file";
    } catch (const test_support::CheckFailed& failure) {
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(failure.file, "tests/base/text_input_test.cpp");
    }
}

TEST_F(TextInput, OpensARegularFileAndReadsItWithoutItsByteOrderMark) {
    write("marked.txt", "\xEF\xBB\xBFone\ntwo");
    const OwnedFile file = openInput(path("marked.txt").c_str(), ".txt", "scene");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAllText(file.get()), "one\ntwo");
    // No file marked.obj exists, yet the refusal is about the ending: the name is judged first.
    const OpenedInput refused = tryOpenInput(path("marked.obj").c_str(), ".txt", "mesh");
    EXPECT_EQ(refused.file, nullptr);
    EXPECT_EQ(refused.refusal, "a mesh file name must end in \".txt\"");
    EXPECT_EQ(tryOpenInput("x.tga", ".ppm", "image").refusal, "an image file name must end in \".ppm\"");
}

TEST_F(TextInput, AStreamGivesPositionsAndWhatWasFoundThere) {
    // The literals are split because a hex escape takes in every hex digit after it: "\xBF12"
    // would be read as one escape.
    write("t.txt", "\xEF\xBB\xBF" "12  ab\n\n  \x01" "c 0123456789012345678901234567890123456789xyz");
    const OwnedFile file = openInput(path("t.txt").c_str(), ".txt", "scene");
    const TextStream in(file.get(), "t.txt");
    int number = 0;
    ASSERT_EQ(std::fscanf(in.stream(), "%d", &number), 1);
    EXPECT_EQ(number, 12);
    // fscanf stops after "12", so the offset is 2, and skipping two spaces gives 4, the "a" in
    // column 5.
    EXPECT_EQ(in.offset(), 2u);
    const std::size_t word = in.skipSpace(in.offset());
    EXPECT_EQ(word, 4u);
    const SourcePosition at = in.at(word);
    EXPECT_EQ(at.line, 1);
    EXPECT_EQ(at.column, 5);
    EXPECT_EQ(in.found(word), "\"ab\"");
    const std::size_t control = in.skipSpace(word + 2);
    EXPECT_EQ(in.at(control).line, 3);
    EXPECT_EQ(in.at(control).column, 3);
    EXPECT_EQ(in.found(control), "\"\\x01c\"");
    // The word has 43 characters and is cut to its first 40.
    EXPECT_EQ(in.found(in.skipSpace(control + 2)), "\"0123456789012345678901234567890123456789\"");
    EXPECT_EQ(in.found(in.text().size()), "the end of the file");
}

// LF, CRLF and a lone CR each end a line, mixed in one text; a CR inside a
// CRLF ends nothing by itself, and nothing else (a backslash, a form feed)
// ends a line.
TEST(LineEnds, AreLfCrlfAndALoneCrForEveryReader) {
    const std::string text = "a\nb\r\nc\rd\\\ne\f\r\r\n";
    const struct {
        std::size_t offset;
        int line, column;
        bool endsLine;
    } cases[] = {
        {0, 1, 1, false},  {1, 1, 2, true},  {2, 2, 1, false},  {3, 2, 2, false}, {4, 2, 3, true},
        {5, 3, 1, false},  {6, 3, 2, true},  {7, 4, 1, false},  {8, 4, 2, false}, {9, 4, 3, true},
        {10, 5, 1, false}, {11, 5, 2, false}, {12, 5, 3, true}, {13, 6, 1, false}, {14, 6, 2, true},
    };
    const LineIndex lines(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const SourcePosition at = lines.at("t.txt", c.offset);
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.column, c.column);
        EXPECT_EQ(endsLine(text, c.offset), c.endsLine);
    }
    EXPECT_EQ(lines.at("t.txt", text.size()).line, 7);

    // The same lines walked one after the other: each one's content and where the next begins.
    std::vector<std::string> contents;
    // The bound is <= so that the empty line after the last line end is visited too: start 15
    // gives an empty line, and its next, 16, ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const LineSpan line = lineFrom(text, start);
        contents.push_back(text.substr(start, line.end - start));
        start = line.next;
    }
    EXPECT_EQ(contents, (std::vector<std::string>{"a", "b", "c", "d\\", "e\f", "", ""}));
    EXPECT_EQ(lineFrom("no end", 2).end, 6u);
    // Without a line end, next is one past the size, which is what stops a loop like the one
    // above.
    EXPECT_EQ(lineFrom("no end", 2).next, 7u);
}

// The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so two bytes alone can't decide.
// The lengths are passed explicitly because the strings contain zero bytes.
TEST(WideEncoding, IsToldByTheByteOrderMarkInEitherOrder) {
    const struct {
        std::string start;
        const char* encoding;
    } cases[] = {
        {std::string("\xFF\xFEv\0", 4), "UTF-16"}, {std::string("\xFE\xFF\0v", 4), "UTF-16"},
        {std::string("\xFF\xFE\0\0", 4), "UTF-32"}, {std::string("\0\0\xFE\xFF", 4), "UTF-32"},
        {"\xEF\xBB\xBFv", nullptr}, {"v 1 2 3", nullptr}, {"", nullptr}, {"\xFF", nullptr},
    };
    for (const auto& c : cases) {
        const char* found = wideEncoding(c.start);
        // Null becomes "none" first, as a std::string can't be built from a null pointer.
        EXPECT_EQ(found == nullptr ? "none" : std::string(found), c.encoding == nullptr ? "none" : c.encoding);
    }
}

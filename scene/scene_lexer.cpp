#include "scene/scene_lexer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

SceneLexer::SceneLexer(FILE* file, const char* name) : in(file, name), lastTokenAt(in.at(0)) {}

int SceneLexer::getToken(char token[MAX_PARSER_TOKEN_LENGTH], Token kind) {
    static_assert(MAX_PARSER_TOKEN_LENGTH == 100, "the conversion reads at most 99 characters");
    if (kind == Token::Keyword) skipComments();
    FILE* file = in.stream();
    lastTokenAt = nextAt();
    if (std::fscanf(file, "%99s", token) != 1) {
        token[0] = '\0';
        return 0;
    }
    // A token that filled the buffer and still goes on would be cut in two.
    const int next = std::fgetc(file);
    const bool tokenTooLong = next != EOF && !std::isspace(next);
    CHECK_INPUT(!tokenTooLong, lastTokenAt, "a word of more than 99 characters");
    return 1;
}

// A comment runs from a "#" that starts a word to the end of its line; it is
// skipped whole, however long.
void SceneLexer::skipComments() {
    const std::string& text = in.text();
    std::size_t pos = in.skipSpace(in.offset());
    while (pos < text.size() && text[pos] == '#') pos = in.skipSpace(lineFrom(text, pos).end);
    in.moveTo(pos);
}

void SceneLexer::expectToken(const char* keyword, const check::Site& site) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    getToken(token);
    if (strcmp(token, keyword) != 0) {
        const std::string expression = std::string("!strcmp(token, \"") + keyword + "\")";
        check::failInput(lastTokenAt, expected(std::string("\"") + keyword + "\"", token), expression.c_str(), site);
    }
}

std::string SceneLexer::expected(const std::string& what, const char* found) const {
    return "expected " + what + " in " + section + ", found " + (found[0] == '\0' ? "the end of the file"
                                                                                   : "\"" + std::string(found) + "\"");
}

SourcePosition SceneLexer::nextAt() const { return in.at(in.skipSpace(in.offset())); }

void SceneLexer::refuseNumber(std::size_t offset, const char* printed, const char* expectedWhat,
                              const check::Site& site) const {
    check::printOutput(printed);
    // The word the stream stopped in, or the next one if it stopped before a word.
    const std::string& text = in.text();
    const std::size_t from = in.skipSpace(offset);
    std::size_t start = std::max(from, in.skipSpace(in.offset()));
    while (start > from && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
    check::failInput(in.at(start), "expected " + std::string(expectedWhat) + " in " + section + ", found " + in.found(start),
                     "0", site);
}

Vec3f SceneLexer::readVec3f() {
    float x, y, z;
    const std::size_t before = in.offset();
    if (std::fscanf(in.stream(), "%f %f %f", &x, &y, &z) != 3)
        refuseNumber(before, "Error trying to read 3 floats to make a Vec3f\n", "three numbers");
    return Vec3f(x, y, z);
}

float SceneLexer::readFloat() {
    float answer;
    const std::size_t before = in.offset();
    if (std::fscanf(in.stream(), "%f", &answer) != 1) refuseNumber(before, "Error trying to read 1 float\n", "a number");
    return answer;
}

// Read as wide as the conversion goes, so that a number beyond the range of
// int is refused instead of wrapping around.
int SceneLexer::readInt() {
    long long answer;
    const std::size_t before = in.offset();
    if (std::fscanf(in.stream(), "%lld", &answer) != 1) refuseNumber(before, "Error trying to read 1 int\n", "an integer");
    const std::size_t start = in.skipSpace(before);
    lastNumberAt = in.at(start);
    const bool fitsInInt = answer >= INT_MIN && answer <= INT_MAX;
    CHECK_INPUT(fitsInInt, lastNumberAt, "the integer " + in.found(start) + " in " + section + " lies outside [" +
                                             std::to_string(INT_MIN) + ", " + std::to_string(INT_MAX) + "]");
    return static_cast<int>(answer);
}

void SceneLexer::unknownToken(const char* function, const char* kind, const char* token, const std::string& why) {
    check::printOutput(("Unknown token in " + std::string(function) + ": '" + token + "'\n").c_str());
    lastTokenAt.report(expected(kind, token) + why);
    // The scene was not read, so the program must not report success.
    check::stop(1);
}

SceneLexer::Object::Object(SceneLexer& lexer) : lexer(lexer), outer(lexer.currentObjectAt) {
    lexer.currentObjectAt = lexer.lastTokenAt;
    const int depth = ++lexer.nesting;
    CHECK_INPUT_LIMIT(depth, MAX_NESTING_DEPTH, lexer.currentObjectAt, "levels of objects nested in one another");
}

SceneLexer::Object::~Object() {
    --lexer.nesting;
    lexer.currentObjectAt = outer;
}

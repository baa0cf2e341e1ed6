#pragma once
// The scene reader's lexical level, made while one scene file is read and
// gone with its text when the reading ends. Tokens are runs of non-white-
// space; numbers are read straight from a stream over the text with the C
// conversions, so a number may end right before the next token. Comments ("#"
// to the line end) are skipped where a keyword may stand. The lexer also
// knows where the reading stands, for messages: the last token's and number's
// positions, the section being read, and the object whose keyword was read.

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/check.h"
#include "base/source_position.h"
#include "base/text_input.h"
#include "math/vectors.h"

// Size of every token buffer: a token holds at most 99 characters.
constexpr int MAX_PARSER_TOKEN_LENGTH = 100;
// Deepest nesting of groups and transforms accepted: every level is a
// recursion in the reader and in every walk over the tree.
constexpr int MAX_NESTING_DEPTH = 1000;

class SceneLexer {
public:
    // What a token is read as: where a keyword may stand, comments before it
    // are skipped; a name is taken as it stands, "#" and all.
    enum class Token { Keyword, Name };

    // Reads the scene `name` from `file` to its end; positions name `name`,
    // which must outlive what they are kept in.
    SceneLexer(FILE* file, const char* name);
    SceneLexer(const SceneLexer&) = delete;
    SceneLexer& operator=(const SceneLexer&) = delete;

    // The next token into `token`: 1, or 0 at the end of the text (then
    // `token` is empty). A word of more than 99 characters stops the reader.
    int getToken(char token[MAX_PARSER_TOKEN_LENGTH], Token kind = Token::Keyword);
    // Reads the next token and stops on `!strcmp(token, "<keyword>")` unless
    // it is the keyword; the check is reported at the caller's place.
    void expectToken(const char* keyword, const check::Site& site = check::Site::here());
    Vec3f readVec3f();
    float readFloat();
    int readInt();

    // Prints "Unknown token in <function>: '<token>'", says at the token that
    // `kind` was expected there (and `why`, where given, on the same line),
    // and ends the program.
    [[noreturn]] void unknownToken(const char* function, const char* kind, const char* token,
                                   const std::string& why = "");
    // "expected <what> in <section>, found <found>", for the token just read.
    std::string expected(const std::string& what, const char* found) const;

    const SourcePosition& tokenAt() const { return lastTokenAt; }
    const SourcePosition& numberAt() const { return lastNumberAt; }  // of the last integer read
    // Where the text goes on, past white space.
    SourcePosition nextAt() const;
    // Where the keyword of the object being read stands.
    const SourcePosition& objectAt() const { return currentObjectAt; }

    // Names the section being read, for messages, for as long as it lives.
    class Section {
    public:
        Section(SceneLexer& lexer, const char* name) : current(lexer.section), outer(lexer.section) { current = name; }
        ~Section() { current = outer; }
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        const char*& current;
        const char* outer;
    };

    // An object whose keyword was the last token, for as long as it is read:
    // its position for messages, and one level deeper in the objects read
    // inside one another (refused beyond MAX_NESTING_DEPTH).
    class Object {
    public:
        explicit Object(SceneLexer& lexer);
        ~Object();
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

    private:
        SceneLexer& lexer;
        SourcePosition outer;
    };

private:
    // Past white space and comments.
    void skipComments();
    // Stops on a number that could not be read from `offset` on: `printed` on
    // standard output (the reader's old line), then "expected <what> in
    // <section>, found <word>" at the word the stream stopped in, and the
    // check "0", reported where the reader that called stands.
    [[noreturn]] void refuseNumber(std::size_t offset, const char* printed, const char* expectedWhat,
                                   const check::Site& site = check::Site::here()) const;

    TextStream in;
    SourcePosition lastTokenAt;
    SourcePosition lastNumberAt;
    SourcePosition currentObjectAt;
    int nesting = 0;
    const char* section = "the scene";
};

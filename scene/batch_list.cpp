/*
 * Splits a list text into white-space words and hands out scene and image pairs on demand. The
 * constructor reads everything; next() then pulls words through readWord, which only moves the
 * shared offset pos forward, so a list can be walked once. What next() notes on the way (a
 * "RENDER" seen, a near miss in other letter case) decides what is reported when the words run
 * out. readsAsScene stands apart and judges a text without building a list.
 */
#include "scene/batch_list.h"

#include <cctype>
#include <utility>

#include <strings.h>

namespace {

// Words are read into buffers of this size, so a word has at most 99 characters.
constexpr std::size_t WORD_BUFFER = 100;

// std::isspace is undefined for negative values other than EOF, and a plain char may hold one for
// a byte above 127, hence the cast.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string placeText(const SourcePosition& at) { return std::to_string(at.line) + ":" + std::to_string(at.column); }

}  // namespace

// text is declared before lines, so it is filled before the index is built from it.
BatchList::BatchList(const char* listName, FILE* file, std::string whenEmpty)
    : name(listName), whenEmpty(std::move(whenEmpty)), text(readAllText(file)), lines(text) {}

bool BatchList::readWord(std::string& word, SourcePosition& at) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos == text.size()) return false;
    const std::size_t start = pos;
    while (pos < text.size() && !isSpace(text[pos])) ++pos;
    at = lines.at(name.c_str(), start);
    // A word of 99 characters passes and one of 100 stops.
    const bool wordFitsBuffer = pos - start < WORD_BUFFER;
    CHECK_INPUT(wordFitsBuffer, at, "a word of more than " + std::to_string(WORD_BUFFER - 1) + " characters");
    word.assign(text, start, pos - start);
    return true;
}

bool BatchList::next(Entry& entry) {
    std::string word;
    SourcePosition at;
    while (readWord(word, at)) {
        if (word != "RENDER") {
            if (caseMismatch.empty() && strcasecmp(word.c_str(), "RENDER") == 0)
                caseMismatch = "\"" + word + "\" at " + placeText(at);
            continue;
        }
        sawRender = true;
        // The two words are taken whatever they say: "RENDER RENDER a.png" gives the scene name
        // "RENDER". On a cut-short entry, the caller's entry may already be partly overwritten.
        if (!readWord(entry.scene, entry.sceneAt) || !readWord(entry.image, entry.imageAt)) break;
        return true;
    }
    if (!sawRender && !reportedEnd) reportNoEntry();
    reportedEnd = true;
    return false;
}

void BatchList::reportNoEntry() {
    std::string what = "nothing rendered: the list holds no \"RENDER\" word";
    if (!caseMismatch.empty()) what += " (words are compared in their letter case; found " + caseMismatch + ")";
    what += whenEmpty;
    check::inputError(SourcePosition{name.c_str()}, what);
}

bool readsAsScene(const std::string& text) {
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && isSpace(text[pos])) ++pos;
        if (pos == text.size() || text[pos] != '#') break;
        // pos stays on the newline, which the next round skips as white space. A comment that runs
        // to the end of the text leaves no first word.
        pos = text.find('\n', pos);
        if (pos == std::string::npos) return false;
    }
    std::size_t end = pos;
    while (end < text.size() && !isSpace(text[end])) ++end;
    const std::string first = text.substr(pos, end - pos);
    bool startsASection = false;
    const char* const sections[] = {"OrthographicCamera", "PerspectiveCamera", "Lights",
                                    "Background",         "Materials",         "Group"};
    for (const char* keyword : sections)
        startsASection = startsASection || first == keyword;
    if (!startsASection) return false;
    for (std::size_t at = text.find("RENDER"); at != std::string::npos; at = text.find("RENDER", at + 1)) {
        const bool wordStarts = at == 0 || isSpace(text[at - 1]);
        const bool wordEnds = at + 6 == text.size() || isSpace(text[at + 6]);
        if (wordStarts && wordEnds) return false;
    }
    return true;
}

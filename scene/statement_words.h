#pragma once
// The words of one statement of a line-based file (OBJ's non-record lines,
// MTL files): words are separated by blanks, and a '#' that starts a word
// starts a comment to the end of the statement. Numbers fill their word.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace statement_words {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Word {
    std::string_view text;
    std::size_t offset;  // where it starts in the text it was taken from
};

// The words of text[start, end).
inline std::vector<Word> wordsOf(std::string_view text, std::size_t start, std::size_t end) {
    std::vector<Word> words;
    for (std::size_t i = start; i < end;) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        const std::size_t from = i;
        while (i < end && !isBlank(text[i])) ++i;
        words.push_back(Word{text.substr(from, i - from), from});
    }
    return words;
}

// Words first to last as they stand in the text, the blanks between them
// kept (a name with spaces); empty when first is past the last word.
inline std::string_view wordsFrom(std::string_view text, const std::vector<Word>& words, std::size_t first) {
    if (first >= words.size()) return {};
    const std::size_t end = words.back().offset + words.back().text.size();
    return text.substr(words[first].offset, end - words[first].offset);
}

// A number as "%f" reads one ("nan" and "inf" too), filling the whole word.
inline bool parseFloat(std::string_view word, float& value) {
    if (word.empty() || word.size() > 64) return false;
    const std::string copy(word);
    char* end = nullptr;
    value = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

// An optionally signed decimal integer filling the whole word; beyond the
// range of long long it saturates, which every range check refuses.
inline bool parseInteger(std::string_view word, long long& value) {
    std::size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) i = 1;
    if (i == word.size()) return false;
    constexpr long long kSaturated = 1LL << 62;
    long long magnitude = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        magnitude = magnitude < kSaturated / 10 ? magnitude * 10 + (word[i] - '0') : kSaturated;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace statement_words

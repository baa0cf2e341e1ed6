#include "ifs/description_reader.h"

#include <cctype>

#include "base/check.h"

namespace {

// Bytes that would not show as themselves are written \xHH.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

constexpr std::size_t kShownBytes = 24;  // of the text found instead of a number

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

DescriptionReader::DescriptionReader(const char* filename, FILE* file)
    : name(filename), text(readAllText(file)), lines(text), stream(fmemopen(text.data(), text.size(), "r")) {
    CHECK(stream != nullptr);
}

void DescriptionReader::startNumber() {
    numberStart = static_cast<std::size_t>(std::ftell(stream.get()));
    while (numberStart < text.size() && isSpace(text[numberStart])) ++numberStart;
}

template <typename Number>
int DescriptionReader::scan(const char* conversion, Number& value) {
    startNumber();
    return std::fscanf(stream.get(), conversion, &value);
}

int DescriptionReader::readWholeNumber(long long& value) { return scan("%lld", value); }

int DescriptionReader::readNumber(float& value) { return scan("%f", value); }

// The nine numbers are first read here, to find and place the first one that
// cannot be read; then Read3x3 reads them from the same place, with the same
// conversion, and stops at that same number with its check.
void DescriptionReader::readMap(Matrix& map, int index) {
    const long start = std::ftell(stream.get());
    int unreadable = 0;  // which of the nine, from 1
    for (int k = 1; k <= 9 && unreadable == 0; k++) {
        float value;
        if (readNumber(value) != 1) unreadable = k;
    }
    if (unreadable != 0)
        at().report("expected number " + std::to_string(unreadable) + " of the nine of map " + std::to_string(index) +
                    ", found " + found());
    std::fseek(stream.get(), start, SEEK_SET);
    map.Read3x3(stream.get());
}

std::string DescriptionReader::found() const {
    if (atEnd()) return "the end of the file";
    std::size_t end = numberStart;
    while (end < text.size() && end - numberStart < kShownBytes && !isSpace(text[end])) ++end;
    return "\"" + printable(text.substr(numberStart, end - numberStart)) + "\"";
}

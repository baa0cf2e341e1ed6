#include "ifs/description_reader.h"

DescriptionReader::DescriptionReader(const char* name, FILE* file) : in(file, name) {}

template <typename Number>
int DescriptionReader::scan(const char* conversion, Number& value) {
    numberStart = in.skipSpace(in.offset());
    return std::fscanf(in.stream(), conversion, &value);
}

int DescriptionReader::readWholeNumber(long long& value) { return scan("%lld", value); }

int DescriptionReader::readNumber(float& value) { return scan("%f", value); }

// The nine numbers are first read here, to find and place the first one that
// cannot be read; then Read3x3 reads them from the same place, with the same
// conversion, and stops at that same number with its check.
void DescriptionReader::readMap(Matrix& map, int index) {
    const std::size_t start = in.offset();
    int unreadable = 0;  // which of the nine, from 1
    for (int k = 1; k <= 9 && unreadable == 0; k++) {
        float value;
        if (readNumber(value) != 1) unreadable = k;
    }
    if (unreadable != 0)
        at().report("expected number " + std::to_string(unreadable) + " of the nine of map " + std::to_string(index) +
                    ", found " + found());
    in.moveTo(start);
    map.Read3x3(in.stream());
}

#include "ifs/rand48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "tests/ifs/fresh_process.h"
#include "tests/support/drand48.h"

namespace {

std::string bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits) + " ";
}

}  // namespace

// What drand48 does in a program that never seeds it, drawn in a fresh
// process: the generator starts from state 0 (not from the state that
// srand48 or the documented default seed would give), and Rand48 taken from
// the library reproduces every draw bit for bit.
TEST(Rand48, StartsWhereAnUnseededDrand48StartsAndDrawsTheSameDoubles) {
    const std::string library = test_support::inFreshProcess([] {
        std::string text;
        for (int i = 0; i < 1000; i++) text += bitsOf(drand48());
        return text;
    });
    const std::string ours = test_support::inFreshProcess([] {
        Rand48 random = Rand48::ofCLibrary();
        std::string text = std::to_string(random.raw()) + ": ";
        for (int i = 0; i < 1000; i++) text += bitsOf(random.next());
        return text;
    });
    EXPECT_EQ(ours, "0: " + library);
    // The first draw from state 0 is 0xB / 2^48.
    EXPECT_EQ(library.substr(0, library.find(' ') + 1), bitsOf(std::ldexp(11.0, -48)));
}

TEST(Rand48, LeavesTheLibraryAsItFoundItAndHandsItsStateBack) {
    const std::string text = test_support::inFreshProcess([] {
        drand48();
        drand48();
        Rand48 mine = Rand48::ofCLibrary();
        std::string pairs = bitsOf(drand48()) + bitsOf(mine.next());  // the look changed nothing
        mine.next();
        mine.next();
        mine.handToCLibrary();
        pairs += bitsOf(drand48()) + bitsOf(mine.next());  // the library goes on from mine
        return pairs;
    });
    std::istringstream words(text);
    std::string first, second, third, fourth;
    words >> first >> second >> third >> fourth;
    EXPECT_EQ(first, second);
    EXPECT_EQ(third, fourth);
    EXPECT_NE(second, third);
}

// A jump of k draws lands where k single draws do, compared with the
// generator written out independently; and jumps compose.
TEST(Rand48, JumpingAheadEqualsDrawingOneByOne) {
    for (std::uint64_t seed : {0ULL, 1ULL, 0x1234ABCD330EULL, (1ULL << 48) - 1}) {
        Rand48 stepped(seed);
        std::uint64_t drawn = 0;
        for (std::uint64_t k : {0ULL, 1ULL, 2ULL, 3ULL, 64ULL, 1000ULL, 4097ULL, 65537ULL}) {
            while (drawn < k) {
                stepped.next();
                drawn++;
            }
            EXPECT_EQ(Rand48(seed).after(k).raw(), stepped.raw()) << seed << " after " << k;
            EXPECT_EQ(Rand48::Jump(k).from(Rand48(seed).after(5)).raw(), Rand48(seed).after(k + 5).raw());
        }
    }
    test_support::Drand48 reference;
    Rand48 random(0);
    for (int i = 0; i < 100; i++) EXPECT_EQ(random.next(), reference.next());
    // The period is 2^48: a whole number of periods lands where it starts.
    EXPECT_EQ(Rand48(12345).after(1ULL << 48).raw(), 12345u);
    EXPECT_EQ(Rand48(12345).after(3ULL << 48).after((1ULL << 48) - 7).after(7).raw(), 12345u);
}

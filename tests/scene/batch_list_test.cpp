// The batch list: entries with the places of their names, skipped words,
// and what is said when a list renders nothing.

#include "scene/batch_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/regular_file.h"
#include "tests/support/check_capture.h"

namespace {

std::string place(const SourcePosition& at) {
    return std::string(at.file) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// An entry with its names' places written out while the list, which owns
// the file name they refer to, is alive.
struct ListedEntry {
    std::string scene, image, sceneAt, imageAt;
};

struct Listed {
    std::vector<ListedEntry> entries;
    std::string expression;  // the check that stopped the reading, or ""
    std::string err;         // standard error
};

Listed readList(const std::string& content) {
    std::string buffer = content;
    Listed listed;
    testing::internal::CaptureStderr();
    listed.expression = test_support::failedCheck([&] {
        // fmemopen refuses an empty buffer; /dev/null stands for an empty list.
        const OwnedFile file(buffer.empty() ? std::fopen("/dev/null", "r")
                                            : fmemopen(buffer.data(), buffer.size(), "r"));
        BatchList list("list.txt", file.get());
        BatchList::Entry entry;
        while (list.next(entry))
            listed.entries.push_back({entry.scene, entry.image, place(entry.sceneAt), place(entry.imageAt)});
        EXPECT_FALSE(list.next(entry));  // and stays at its end, saying nothing more
    });
    listed.err = testing::internal::GetCapturedStderr();
    return listed;
}

}  // namespace

TEST(BatchList, ReadsEntriesWithThePlacesOfTheirNames) {
    const Listed listed = readList("first RENDER a.txt a.tga skipped\nRENDER\n\n  b.txt\tb.tga RENDER c.txt");
    EXPECT_EQ(listed.expression, "");
    EXPECT_EQ(listed.err, "");
    ASSERT_EQ(listed.entries.size(), 2u);  // the third is cut short by the end
    EXPECT_EQ(listed.entries[0].scene, "a.txt");
    EXPECT_EQ(listed.entries[0].image, "a.tga");
    EXPECT_EQ(listed.entries[0].sceneAt, "list.txt:1:14");
    EXPECT_EQ(listed.entries[0].imageAt, "list.txt:1:20");
    EXPECT_EQ(listed.entries[1].scene, "b.txt");
    EXPECT_EQ(listed.entries[1].image, "b.tga");
    EXPECT_EQ(listed.entries[1].sceneAt, "list.txt:4:3");
    EXPECT_EQ(listed.entries[1].imageAt, "list.txt:4:9");
}

// A byte-order mark before the first word would otherwise hide that RENDER.
TEST(BatchList, SkipsAByteOrderMark) {
    const Listed listed = readList("\xEF\xBB\xBFRENDER a.txt a.tga\r\n");
    ASSERT_EQ(listed.entries.size(), 1u);
    EXPECT_EQ(listed.entries[0].scene, "a.txt");
    EXPECT_EQ(listed.entries[0].image, "a.tga");
    EXPECT_EQ(listed.entries[0].sceneAt, "list.txt:1:8");
}

TEST(BatchList, SaysWhenNoWordStartsAnEntry) {
    const struct {
        const char* content;
        const char* err;
    } cases[] = {
        {"", "list.txt: nothing rendered: the list holds no \"RENDER\" word\n"},
        {"scene.txt out.tga\n", "list.txt: nothing rendered: the list holds no \"RENDER\" word\n"},
        {"\n  render a.txt a.tga Render b.txt b.tga",
         "list.txt: nothing rendered: the list holds no \"RENDER\" word (words are compared in their letter case; "
         "found \"render\" at 2:3)\n"},
        // A RENDER cut short renders nothing, but the list did hold an entry.
        {"RENDER a.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const Listed listed = readList(c.content);
        EXPECT_EQ(listed.expression, "");
        EXPECT_TRUE(listed.entries.empty());
        EXPECT_EQ(listed.err, c.err);
    }
}

// What is said after the line of a list without entries is the reader's caller's.
TEST(BatchList, AddsItsCallersWordsToTheLineOfAListWithoutEntries) {
    std::string buffer = "render a.txt\n";
    testing::internal::CaptureStderr();
    const OwnedFile file(fmemopen(buffer.data(), buffer.size(), "r"));
    BatchList list("list.txt", file.get(), "; and more");
    BatchList::Entry entry;
    EXPECT_FALSE(list.next(entry));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "list.txt: nothing rendered: the list holds no \"RENDER\" word (words are compared in their letter "
              "case; found \"render\" at 1:1); and more\n");
}

// A file named where a list may stand is a scene when it holds no RENDER
// word and starts, after comments, with a top-level section.
TEST(BatchList, TellsASceneFromAList) {
    const struct {
        const char* text;
        bool scene;
    } cases[] = {
        {"OrthographicCamera { }", true},
        {"PerspectiveCamera {", true},
        {"  \r\n\tLights { numLights 0 }", true},
        {"# made by hand\n# twice\nBackground { color 0 0 0 }", true},
        {"#Group\nMaterials { numMaterials 0 }", true},
        {"Group { num_objects 0 }\n# RENDERED, xRENDER\nRENDERx", true},
        {"Group { num_objects 0 }\n# a RENDER word in a comment makes a list too", false},
        {"Group { }\nRENDER a.txt a.png", false},
        {"RENDER a.txt a.png", false},
        {"Background{ color 0 0 0 }", false},
        {"Sphere { center 0 0 0 radius 1 }", false},
        {"group { }", false},
        {"# only a comment", false},
        {"", false},
        {"Lights\tRENDER", false},
    };
    for (const auto& c : cases) EXPECT_EQ(readsAsScene(c.text), c.scene) << c.text;
}

// A word of 100 characters would not fit the buffers; entries before it are still handed out.
TEST(BatchList, RefusesAWordTooLongForItsBufferAtItsPlace) {
    const Listed fits = readList("RENDER " + std::string(99, 's') + " a.tga");
    ASSERT_EQ(fits.entries.size(), 1u);
    EXPECT_EQ(fits.entries[0].scene.size(), 99u);

    const Listed listed = readList("RENDER a.txt a.tga\nRENDER b.txt " + std::string(100, 'i'));
    EXPECT_EQ(listed.expression, "wordFitsBuffer");
    ASSERT_EQ(listed.entries.size(), 1u);
    EXPECT_EQ(listed.err.substr(0, listed.err.find('\n') + 1), "list.txt:2:14: a word of more than 99 characters\n");
}

#pragma once
// The batch list file of shapes, lumen and voxel: words separated by white
// space, where each "RENDER" starts an entry whose next two words are a scene
// file name and an image name. Every other word is skipped; an entry cut
// short by the end of the file renders nothing. Read whole, once; entries
// are handed out one at a time, so that a fault in a later word still stops
// the batch only when it is reached.

#include <cstdio>
#include <string>

#include "base/source_position.h"
#include "base/text_input.h"

class BatchList {
public:
    struct Entry {
        std::string scene;
        std::string image;
        SourcePosition sceneAt;  // where each name is written in the list
        SourcePosition imageAt;
    };

    // Reads the list `name` from `file` (opened by the caller, who closes it)
    // to its end; a UTF-8 byte-order mark at its start is skipped. `whenEmpty`
    // is added to the line that says the list holds no entry.
    BatchList(const char* name, FILE* file, std::string whenEmpty = "");
    BatchList(const BatchList&) = delete;
    BatchList& operator=(const BatchList&) = delete;

    // The next entry; false once the list has no more. A word that would not
    // fit a buffer of 100 characters stops the program, at its place. The
    // first time it returns false for a list that held no "RENDER" word, it
    // says so on standard error.
    bool next(Entry& entry);

private:
    // The next word into `word` and its position; false at the end of the text.
    bool readWord(std::string& word, SourcePosition& at);
    void reportNoEntry();

    std::string name;
    std::string whenEmpty;
    std::string text;
    LineIndex lines;
    std::size_t pos = 0;
    bool sawRender = false;
    bool reportedEnd = false;
    std::string caseMismatch;  // a word that is "RENDER" in other letter case, with its place
};

// Whether the text of a file named where a list may stand is a scene
// instead: it holds no "RENDER" word, and its first word after the scene
// language's comments starts a top-level section (a camera, "Lights",
// "Background", "Materials" or "Group").
bool readsAsScene(const std::string& text);

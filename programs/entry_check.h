#pragma once
// The look over a batch's entries before its first render: the faults that
// would stop the batch at an entry, found at the start instead of when the
// entry is reached. By default only what is cheap to see is looked at (does
// the scene open, would the image name be refused); checking first reads
// every scene whole as well.

#include <string>
#include <vector>

#include "base/source_position.h"
#include "base/stage.h"
#include "programs/picture_options.h"

// Where a name of an entry was given: at a place in a list, or as a
// command-line argument.
struct NamePlace {
    SourcePosition at;  // known for a list's names
    int argument = 0;   // otherwise the argument's position
};

struct EntryToCheck {
    std::string scene;
    std::string image;
    NamePlace sceneAt;
    NamePlace imageAt;
};

// Why the writer would refuse the image name `name` for this user, in its
// own words, or "".
std::string imageNameRefusal(const char* name);

// Looks at every entry, writing one line on standard error per problem at
// the place of the name concerned. Without readScenes the lines are
// warnings ("warning: " after the place); with it, each scene is also read
// whole in the stage's language, its camera asked whether it can show the
// picture's size, and dropped. The number of problems found.
int checkEntries(const std::vector<EntryToCheck>& entries, Stage stage, const PictureSettings& picture,
                 bool readScenes);

// One line at `place` for a problem found while looking the entries over.
void reportEntryProblem(const NamePlace& place, bool warning, const std::string& what);

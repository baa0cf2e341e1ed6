// chaosplot: draws the attractor of an iterated function system by the chaos
// game and writes it as an image (options in ifs/chaosplot_options.h).

#include "base/out_of_memory.h"
#include "ifs/IFS.h"
#include "ifs/chaosplot_options.h"
#include "image/image.h"
#include "programs/settings.h"

int main(int argc, char** argv) {
    reportOutOfMemory("drawing the attractor");
    const int threads = readRunSettings(RunKind::Points).loop.threads;
    ChaosplotOptions options = parseOptions(argc, argv);
    checkOptions(options);
    IFS ifs(options.input);
    checkOutput(options);  // before the work, after the description's reports
    Image image(options.width, options.height);
    ifs.render(image, static_cast<int>(options.points), options.iters, threads);
    image.SavePicture(options.output);
    return 0;
}

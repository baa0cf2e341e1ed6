#pragma once
// The ray casters' optional command line. With no arguments a program reads
// its fixed file names; otherwise it may be given other names, or asked for
// its usage or version:
//   <program> [list.txt]            shapes, lumen, voxel: another batch list
//   <program> scene.txt image.tga   shapes, lumen, voxel, silhouette: one scene
//   <program> --check-first ...     shapes, lumen, voxel: every entry read and
//                                   its image name looked at before the first render
//   studio [scene.txt] [GLUT options]
//   <program> --help | --version
// A wrong argument is one line naming it and the usage line on standard
// error, and exit status 1.

// Which of the forms above a program accepts.
enum class CommandForms {
    Batch,   // a list, or a scene and an image
    Single,  // a scene and an image
    Viewer,  // a scene; every argument that is not the program's own is left for the window toolkit
};

struct CommandLine {
    const char* listFile = nullptr;   // set for a list argument
    const char* sceneFile = nullptr;  // set for a scene argument
    const char* imageFile = nullptr;  // set with sceneFile where the form has an image
    int sceneArgument = 0;            // the argument positions of sceneFile and imageFile
    int imageArgument = 0;
    bool checkFirst = false;          // --check-first (Batch form only)
};

// Reads the program's own arguments. --help prints the usage to standard
// output and --version the version, each ending the program with status 0.
// In the Viewer form the arguments read are taken out of argv (argc
// shrinks), so that only the toolkit's remain.
CommandLine readCommandLine(int& argc, char** argv, CommandForms forms);

#pragma once

#include <optional>

#include "camera/view_fit.h"

class SceneParser;

// How the preview frames its scene: with the fixed depth range (0.5 to 40)
// and drag steps (0.01 per pixel) that suit a scene a few units across, or
// fitted to the box around the scene's bounded parts (camera/view_fit.h).
enum class Framing { Fixed, Fitted };

// The preview window: shows a scene through its own camera and lights, lets
// the mouse move that camera and hands the `r` key to a render callback.
// GLUT calls plain functions, so all state is class-wide.
class GLCanvas {
public:
    GLCanvas();
    ~GLCanvas() = default;

    // Hands the program's command line to GLUT, which takes its own options
    // from it; the first thing a preview program does.
    static void initializeToolkit(int* argc, char** argv);

    // Stores the scene (borrowed) and the callback, opens the window and runs
    // the GLUT event loop; does not return while the window exists. A fitted
    // preview of a scene with nothing but planes keeps the fixed framing.
    void initialize(SceneParser* scene, void (*renderFunction)(), Framing framing = Framing::Fixed);

private:
    static void display();
    static void reshape(int w, int h);
    static void mouse(int button, int state, int x, int y);
    static void motion(int x, int y);
    static void keyboard(unsigned char key, int x, int y);

    // The three world axes of length 1 with arrowheads; leaves lighting off.
    static void drawAxes();

    static void (*renderFunction)();
    static SceneParser* scene;
    static int mouseButton;
    static int mouseX;
    static int mouseY;

    // Set when the preview is fitted to its scene.
    static std::optional<FittedBox> fittedBox;
    // Truck and dolly travel per dragged pixel, in world units.
    static double stepPerPixel;
    // The window's size, for the projection a fitted preview sets at each redraw.
    static int windowWidth;
    static int windowHeight;
};

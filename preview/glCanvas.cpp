/*
 * Runs an interactive OpenGL preview of a scene on GLUT's event loop. The toolkit must be
 * initialised first; initialize then fills the class-wide state, opens the window, registers the
 * callbacks and enters the loop. From there GLUT drives everything: a reshape records the window
 * size, a drag changes the scene's camera and requests a redraw, and a redraw rebuilds the view
 * from that camera. The scene pointer is used by nearly every callback, so the scene must outlive
 * the loop.
 */
#include "preview/glCanvas.h"

#include <GL/glut.h>

#include <iostream>

#include "camera/Camera.h"
#include "accel/Group.h"
#include "scene/scene_parser.h"
#include "shading/light.h"

void (*GLCanvas::renderFunction)() = nullptr;
SceneParser* GLCanvas::scene = nullptr;
int GLCanvas::mouseButton = 0;
int GLCanvas::mouseX = 0;
int GLCanvas::mouseY = 0;
// Empty means fixed framing; display tests this rather than a separate mode flag.
std::optional<FittedBox> GLCanvas::fittedBox;
double GLCanvas::stepPerPixel = 0.01;
int GLCanvas::windowWidth = 400;
int GLCanvas::windowHeight = 400;

// The callback is shared, so constructing another canvas clears it for all until initialize sets
// it again.
GLCanvas::GLCanvas() { renderFunction = nullptr; }

void GLCanvas::initializeToolkit(int* argc, char** argv) { glutInit(argc, argv); }

void GLCanvas::initialize(SceneParser* theScene, void (*theRenderFunction)(), Framing framing) {
    scene = theScene;
    renderFunction = theRenderFunction;
    if (framing == Framing::Fitted) {
        // Without a box, both fittedBox and stepPerPixel keep their earlier values.
        const std::optional<BoundingBox> box = scene->getGroup()->boundedPartsBox();
        if (box) {
            fittedBox = FittedBox{box->getMin(), box->getMax()};
            stepPerPixel = fittedStepPerPixel(*fittedBox);
        }
    }

    glutInitWindowSize(400, 400);
    glutInitWindowPosition(100, 100);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // This creates the OpenGL context, so the gl calls below cannot come before it.
    glutCreateWindow("OpenGL Viewer");

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    // Rescales normals to unit length after the modelview transform, which keeps lighting right
    // under scaled objects.
    glEnable(GL_NORMALIZE);
    Vec3f ambient = scene->getAmbientLight();
    GLfloat globalAmbient[4] = {ambient.r(), ambient.g(), ambient.b(), 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);

    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);

    glutMainLoop();
}

void GLCanvas::display() {
    Vec3f background = scene->getBackgroundColor();
    glClearColor(background.r(), background.g(), background.b(), 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* camera = scene->getCamera();
    // The camera may have moved since the last redraw: the box's depth
    // range is taken again from where it stands now.
    if (fittedBox)
        camera->glInit(windowWidth, windowHeight,
                       fittedDepthRange(*fittedBox, camera->getCenter(), camera->getDirection()));

    // The camera's glInit leaves the projection matrix selected, so the modelview must be chosen
    // again before the camera is placed.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera->glPlaceCamera();

    glEnable(GL_DEPTH_TEST);
    drawAxes();

    // Needed on each redraw, because drawAxes has just switched lighting off.
    glEnable(GL_LIGHTING);
    for (int i = 0; i < scene->getNumLights(); i++) scene->getLight(i)->glInit(i);
    scene->getGroup()->paint();

    glutSwapBuffers();
    glFlush();
}

void GLCanvas::reshape(int w, int h) {
    windowWidth = w;
    windowHeight = h;
    glViewport(0, 0, w, h);
    // Sets the fixed depth range; with a fitted box, display replaces it at the next redraw.
    scene->getCamera()->glInit(w, h);
}

// Runs on press and release alike, so a drag starts from the position where its button went down.
void GLCanvas::mouse(int button, int /*state*/, int x, int y) {
    mouseButton = button;
    mouseX = x;
    mouseY = y;
}

// The differences run opposite to the mouse's own movement (previous minus
// current), so a drag to the right gives a negative dx.
void GLCanvas::motion(int x, int y) {
    int dx = mouseX - x;
    int dy = mouseY - y;
    Camera* camera = scene->getCamera();
    bool moved = true;
    switch (mouseButton) {
        case 0:
            // Dragging 100 pixels right gives dx -100 and passes -0.5 as the first argument.
            camera->rotateCamera(float(dx * 0.005), float(dy * 0.005));
            break;
        case 1:
            // Window y grows downwards: at 0.01 per pixel, dragging 50 pixels down gives dy -50
            // and passes +0.5 as the second argument.
            camera->truckCamera(float(dx * stepPerPixel), float(-dy * stepPerPixel));
            break;
        case 2:
            camera->dollyCamera(float(-dx * stepPerPixel));
            break;
        default:
            moved = false;
    }
    if (moved) {
        // Moving the reference point makes each event apply only the travel since the last one;
        // otherwise earlier travel would be added again.
        mouseX = x;
        mouseY = y;
    }
    glutPostRedisplay();
}

void GLCanvas::keyboard(unsigned char key, int /*x*/, int /*y*/) {
    if (key != 'r' && key != 'R') return;
    std::cout << "Beginning scene render..." << std::endl;
    // Runs inside the event loop, so the window neither redraws nor reacts until the callback
    // returns.
    if (renderFunction) renderFunction();
    std::cout << "   ...done." << std::endl;
}

namespace {

struct Axis {
    GLfloat color[3];
    GLfloat tip[3];
    GLfloat rim[5][3];  // the arrowhead's square, closed by repeating its first corner
};

const Axis kAxes[3] = {
    {{1, 0, 0}, {1, 0, 0}, {{0.8f, 0.07f, 0}, {0.8f, 0, 0.07f}, {0.8f, -0.07f, 0}, {0.8f, 0, -0.07f}, {0.8f, 0.07f, 0}}},
    {{0, 1, 0}, {0, 1, 0}, {{0.07f, 0.8f, 0}, {0, 0.8f, 0.07f}, {-0.07f, 0.8f, 0}, {0, 0.8f, -0.07f}, {0.07f, 0.8f, 0}}},
    {{0, 0, 1}, {0, 0, 1}, {{0.07f, 0, 0.8f}, {0, 0.07f, 0.8f}, {-0.07f, 0, 0.8f}, {0, -0.07f, 0.8f}, {0.07f, 0, 0.8f}}},
};

}  // namespace

void GLCanvas::drawAxes() {
    // With lighting on, the colours set by glColor3f would not be used.
    glDisable(GL_LIGHTING);
    for (const Axis& axis : kAxes) {
        glColor3f(axis.color[0], axis.color[1], axis.color[2]);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3fv(axis.tip);
        glEnd();
        glBegin(GL_TRIANGLE_FAN);
        glVertex3fv(axis.tip);
        // The tip and five rim points make a fan of four triangles; without the repeated corner
        // one side would be missing.
        for (const GLfloat* corner : axis.rim) glVertex3fv(corner);
        glEnd();
    }
}

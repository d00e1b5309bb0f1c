#include "viewlighting.h"

#include <qopengl.h>

namespace {
const GLfloat kGlobalAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
// Ambient and diffuse light sum to less than one, so a white material (the models' usual one)
// shows faces at different angles to the light in different brightness instead of all white.
const GLfloat kLightAmbient[] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat kLightDiffuse[] = {0.65f, 0.65f, 0.65f, 1.0f};
const GLfloat kLightSpecular[] = {0.3f, 0.3f, 0.3f, 1.0f};
// w = 0: a directional light.
const GLfloat kLightPosition[] = {225.0f, 600.0f, 450.0f, 0.0f};
} // namespace

QColor defaultViewBackground()
{
    return QColor(51, 51, 51);
}

void setUpViewState()
{
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kGlobalAmbient);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, 1.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);

    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    // The model's materials need colour material off (the viewer library turns it on).
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 0.05f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void placeViewLight()
{
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
}

#pragma once

#include <QColor>

// The look of the 3D view, shared by the window's viewer and the pictures drawn without one:
// the background, the light and the OpenGL state every frame starts from.

// The clear colour of a view nobody changed.
QColor defaultViewBackground();

// The light, the depth test, blending, alpha test and culling of the view; once per context.
void setUpViewState();

// Puts the light in place; every frame, with the camera's model-view matrix loaded, so that it
// stays fixed in world space.
void placeViewLight();

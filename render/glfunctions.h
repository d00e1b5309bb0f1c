#pragma once

class QOpenGLFunctions_2_1;

// Asks for the OpenGL 2.1 compatibility context the drawing code needs (fixed pipeline, client
// arrays, GLSL 1.20). Call before the first GL widget is created: in main and in test programs.
void setCompatibilityDefaultFormat();

// The OpenGL 2.1 entry points of the current context, ready to call, or null when there is no
// current context or it lacks them (a core profile, an old driver). Null means "no shader
// support": draw with the fixed pipeline.
QOpenGLFunctions_2_1* currentGLFunctions();

#pragma once

// Makes OpenGL 2.1 in a compatibility profile the default for every GL widget: the drawing
// code needs the 2.1 entry points next to the fixed pipeline, which only such a context offers.
// Call before the first GL widget exists.
void useCompatibilityGLFormat();

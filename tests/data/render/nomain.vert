#version 120
// Compiles, but a program without a vertex main does not link.
vec4 unused(vec4 v) { return v; }

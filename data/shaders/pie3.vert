#version 120
#pragma debug(on)

// PIE3 vertex stage: eye-space vectors for per-pixel lighting from light 0.

uniform float stretch;

varying vec3 normal;
varying vec3 lightDir;
varying vec3 eyeVec;
varying float vertexDistance;

void main()
{
    vec3 eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    normal = gl_NormalMatrix * gl_Normal;
    lightDir = vec3(gl_LightSource[0].position) - eyePosition;
    eyeVec = -eyePosition;
    gl_FrontColor = gl_Color;

    // Lowers a building's base onto uneven terrain. Only the drawn position moves: the
    // lighting above keeps the model's own shape.
    vec4 position = gl_Vertex;
    if (position.y <= 0.0)
        position.y -= stretch;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    vertexDistance = gl_Position.z;
}

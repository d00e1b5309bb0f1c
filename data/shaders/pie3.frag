#version 120
#pragma debug(on)

// PIE3 fragment stage: ambient, Lambert diffuse and Phong specular light from light 0, the
// diffuse texture with the team colour merged in through the mask, an optional normal map
// and optional linear fog.

uniform sampler2D Texture0; // diffuse
uniform sampler2D Texture1; // team-colour mask: its alpha weights the team colour
uniform sampler2D Texture2; // normal map
uniform vec4 teamcolour;
uniform int tcmask;
uniform int normalmap;
uniform int fogEnabled;

varying vec3 normal;
varying vec3 lightDir;
varying vec3 eyeVec;
varying float vertexDistance;

void main()
{
    vec4 light = gl_FrontLightModelProduct.sceneColor * gl_FrontMaterial.ambient
               + gl_LightSource[0].ambient * gl_FrontMaterial.ambient;

    vec3 N;
    vec3 L = normalize(lightDir);
    if (normalmap == 1) {
        vec3 bump = texture2D(Texture2, gl_TexCoord[0].st).rgb * 2.0 - 1.0;
        // The map stores "up" in its third component; the model's up axis is y.
        N = normalize(gl_NormalMatrix * bump.xzy);
    } else {
        N = normalize(normal);
    }

    float lambert = dot(N, L);
    if (lambert > 0.0) {
        light += gl_LightSource[0].diffuse * gl_FrontMaterial.diffuse * lambert;
        vec3 E = normalize(eyeVec);
        vec3 R = reflect(-L, N);
        // pow(0, 0) is undefined in GLSL; the fixed pipeline takes it as 1, and so do we,
        // since shininess 0 is OpenGL's default material.
        float shininess = gl_FrontMaterial.shininess;
        float highlight = shininess > 0.0 ? pow(max(dot(R, E), 0.0), shininess) : 1.0;
        light += gl_LightSource[0].specular * gl_FrontMaterial.specular * highlight;
    }

    vec4 colour = texture2D(Texture0, gl_TexCoord[0].st);
    vec4 result;
    if (tcmask == 1) {
        // Grain merge: an opaque mask shifts each channel by the team colour minus one half.
        float weight = texture2D(Texture1, gl_TexCoord[0].st).a;
        result = (colour + (teamcolour - 0.5) * weight) * light * gl_Color;
    } else {
        result = colour * light * gl_Color;
    }

    if (fogEnabled > 0) {
        float f = clamp((gl_Fog.end - vertexDistance) / (gl_Fog.end - gl_Fog.start), 0.0, 1.0);
        result = mix(gl_Fog.color, result, f);
    }
    gl_FragColor = result;
}

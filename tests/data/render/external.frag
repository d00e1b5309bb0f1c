#version 120
// An external pair that takes the specular map: shows unit 3 when the flag is set.
uniform sampler2D Texture3;
uniform int specularmap;
void main()
{
    gl_FragColor = specularmap == 1 ? texture2D(Texture3, gl_TexCoord[0].st) : vec4(0.0, 0.0, 0.0, 1.0);
}

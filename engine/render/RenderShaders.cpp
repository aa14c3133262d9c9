/*
 * Holds the GLSL as string constants, in vertex and fragment pairs whose out and in variables must
 * match by name and type. The renderer feeds them by attribute slot and by uniform name, so
 * renaming or renumbering either needs the same change there. The mesh fragment source is a
 * template that compiles only after MeshFragmentVariant has put its defines in; the others are
 * used as they stand. Fog uses the same formula in the mesh and quad shaders, so change it in
 * both.
 */
#include "engine/render/RenderShaders.h"

#include <string>

namespace fl::shaders {

// Slots 0 to 3 advance per vertex and 4 to 9 per instance, aModel0 to aModel3 being the matrix
// columns. The flash is scaled by its alpha here, so the fragment shader only adds it. The sign
// test handles mirrors: for a scale of (-1, 1, 1) the cofactors are (1, -1, -1), the dot product
// is -1, and the flip gives (-1, 1, 1), the true normal scale. The normal is left unnormalised for
// the fragment shader to normalise after interpolation.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aFlash;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vFlash;
out vec4 vShadow;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The normal matrix (inverse transpose of the model's linear part) up to a
  // positive factor: its cofactor matrix, right under any stretch, shear or mirror.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = (dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0) * (cofactor * aNormal);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = aColor * aTint;
  vFlash = aFlash.rgb * aFlash.a;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// Compiled once per surface kind: MeshFragmentVariant puts TEXTURE_MODE (0 none,
// 1 rgba, 2 red channel is alpha), UNLIT, FLAT_NORMALS (welded flat-shaded mesh:
// the face normal from derivatives) and SHADOWED after the version line, so each
// fragment runs only its own path instead of every branch under a mask.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vFlash;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec3 uLightDir;    // direction the light travels
uniform vec3 uLightColor;  // colour times intensity; black without a light
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPos;
uniform vec4 uFog;  // rgb colour, a density (0: off)
out vec4 fragColor;

#if SHADOWED
float ShadowLit() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four filtered taps: a soft 3x3-texel edge.
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, p.z));
  lit *= 0.25;
  // Fade out toward the edge of the shadowed square instead of cutting off.
  vec2 edge = abs(p.xy - 0.5) * 2.0;
  float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
  return mix(lit, 1.0, fade);
}
#endif

void main() {
  vec4 base = uColor * vColor;
#if TEXTURE_MODE == 1
  base *= texture(uTexture, vUv);
#elif TEXTURE_MODE == 2
  base.a *= texture(uTexture, vUv).r;
#endif
  vec3 rgb = base.rgb;
#if !UNLIT
#if FLAT_NORMALS
  // Screen right x screen up points away from the viewer; this faces it.
  vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#endif
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float shadow = 1.0;
#if SHADOWED
  if (diffuse > 0.0) shadow = 1.0 - uShadowStrength * (1.0 - ShadowLit());
#endif
  // Sky-lit from above, a little less from below: soft toy-like fill.
  vec3 ambient = uAmbient * (0.85 + 0.25 * n.y);
  rgb = base.rgb * (ambient + uLightColor * diffuse * shadow);
#endif
  rgb += uEmission + vFlash;
  if (uFog.a > 0.0) {
    float d = length(vWorld - uCameraPos) * uFog.a;
    rgb = mix(uFog.rgb, rgb, clamp(exp(-d * d), 0.0, 1.0));
  }
  fragColor = vec4(rgb, base.a);
}
)";

// Every define is written even when it is 0, because GLSL ES rejects an undefined name in #if.
// Arguments (1, false, false, true) give TEXTURE_MODE 1, UNLIT 0, FLAT_NORMALS 0 and SHADOWED 1.
// With unlit set the whole lighting block drops out, so the last two no longer affect the colour.
std::string MeshFragmentVariant(int textureMode, bool unlit, bool flatNormals, bool shadowed) {
  std::string src = kMeshFragment;
  // The version directive must stay the first line of the source, so the defines go right after
  // its line break.
  const size_t afterVersion = src.find('\n') + 1;
  src.insert(afterVersion, "#define TEXTURE_MODE " + std::to_string(textureMode) + "\n#define UNLIT " +
                               (unlit ? "1" : "0") + "\n#define FLAT_NORMALS " + (flatNormals ? "1" : "0") +
                               "\n#define SHADOWED " + (shadowed ? "1" : "0") + "\n");
  return src;
}

// Position and matrix keep the slots they have in the mesh shader, so both passes can draw from
// the same vertex arrays. Here uViewProj is the light's view, not the camera's.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any shader output, and the shadow framebuffer has no colour attachment.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Corners arrive already in world space, so there is no model matrix; vWorld is passed on for the
// fog distance.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The texture mode is a uniform here, so one program serves all quads; mode 0 leaves the vertex
// colour alone. At density 0.006 and distance 100, d is 0.6 and exp(-0.36) keeps about 70% of the
// colour. Alpha is not fogged.
const char* const kQuadFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextureMode;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform bool uAdditive;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextureMode == 1) c *= texture(uTexture, vUv);
  else if (uTextureMode == 2) c.a *= texture(uTexture, vUv).r;
  if (uFog.a > 0.0) {
    float d = length(vWorld - uCameraPos) * uFog.a;
    float f = clamp(exp(-d * d), 0.0, 1.0);
    // Additive light fades away in fog; blended colour fades into it.
    c.rgb = uAdditive ? c.rgb * f : mix(uFog.rgb, c.rgb, f);
  }
  fragColor = c;
}
)";

// Pixel 0 maps to -1 and uScreen to 1, with y growing upward: on a width of 800, x = 200 lands at
// -0.5.
const char* const kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;  // pixels
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextureMode;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextureMode == 1) c *= texture(uTexture, vUv);
  else if (uTextureMode == 2) c.a *= texture(uTexture, vUv).r;
  fragColor = c;
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the screen. Depth comes out as exactly 1, so the depth test must accept
// equal values to show the sky over a cleared buffer.
const char* const kSkyVertex = R"(#version 300 es
uniform vec3 uRight;    // camera right times tan(fov / 2) times aspect
uniform vec3 uUp;       // camera up times tan(fov / 2)
uniform vec3 uForward;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vDir = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Directions at or below the horizon take uHorizon and those with y of 0.45 or more take uSky; y =
// 0.225 blends them half and half.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vDir;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = normalize(vDir).y;
  fragColor = vec4(mix(uHorizon, uSky, smoothstep(0.0, 0.45, up)), 1.0);
}
)";

}  // namespace fl::shaders

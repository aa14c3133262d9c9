#pragma once
// GLSL ES 3.00 sources of the renderer's programs.
#include <string>

namespace fl::shaders {

// Lit, instanced meshes: per-instance matrix (slots 4-7), tint (8), flash (9).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // needs the defines MeshFragmentVariant adds
// The mesh fragment source for one kind of surface.
std::string MeshFragmentVariant(int textureMode, bool unlit, bool flatNormals, bool shadowed);
// Depth only, for the shadow map; same vertex layout as the meshes.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// World-space quads (sprites, particles): position, uv, colour.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// Screen-space 2D in pixels (the frame's draw list).
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;
// Sky gradient on a full-screen triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace fl::shaders

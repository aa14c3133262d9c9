#pragma once
// How a navigation mesh is built: the agent it is built for and the voxel grid.
// The defaults fit the game's soldiers; a game may override any of them.

namespace fl {

struct NavMeshBuildSettings {
  // The agent the walkable area is shaped for.
  float agentRadius = 0.5f;     // metres; walkable area keeps this far from walls and drops
  float agentHeight = 2.0f;     // metres of free space needed above the ground
  float agentMaxClimb = 0.4f;   // metres; steps up to this height are walked over
  float agentMaxSlope = 45.0f;  // degrees; steeper ground is not walkable

  // Voxel grid and tiling. A tile is tileSize x tileSize cells.
  float cellSize = 0.3f;     // metres, horizontal; > 0
  float cellHeight = 0.1f;   // metres, vertical; > 0
  int tileSize = 48;         // cells, 16..255
  int minRegionSize = 8;     // cells (side of a square); smaller islands are dropped
  int mergeRegionSize = 20;  // cells (side); regions smaller than this merge with neighbours
  float edgeMaxLength = 12.0f;  // metres; longer outline edges are split
  float edgeMaxError = 1.3f;    // cells; outline simplification tolerance

  // Carving obstacles the mesh can hold at once.
  int maxObstacles = 1024;
};

}  // namespace fl

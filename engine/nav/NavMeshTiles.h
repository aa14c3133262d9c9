#pragma once
// The built navigation data: a tiled mesh and the tile cache that re-carves
// tiles when obstacles come and go. Internal to the navigation module.
#include <memory>
#include <string>

#include "engine/nav/NavMeshBuildSettings.h"

class dtNavMesh;
class dtTileCache;

namespace fl {

class NavMeshGeometry;

class NavMeshTiles {
 public:
  // Voxelises `geometry` tile by tile. Returns null and fills `error` when the
  // geometry is empty or a library step fails.
  static std::unique_ptr<NavMeshTiles> Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                             std::string& error);
  ~NavMeshTiles();
  NavMeshTiles(const NavMeshTiles&) = delete;
  NavMeshTiles& operator=(const NavMeshTiles&) = delete;

  dtNavMesh* navMesh() const;
  dtTileCache* tileCache() const;
  const NavMeshBuildSettings& settings() const { return settings_; }
  int tilesX() const { return tilesX_; }
  int tilesZ() const { return tilesZ_; }
  int layerCount() const { return layerCount_; }
  int polygonCount() const;

 private:
  struct Parts;
  NavMeshTiles();

  std::unique_ptr<Parts> parts_;
  NavMeshBuildSettings settings_;
  int tilesX_ = 0;      // tile columns along x
  int tilesZ_ = 0;      // tile rows along z
  int layerCount_ = 0;  // walkable layers over all tiles
};

}  // namespace fl

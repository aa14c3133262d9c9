#pragma once
// The built navigation data: a tiled mesh and the tile cache that re-carves
// tiles when obstacles come and go. Internal to the navigation module.
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

  // Tiles voxelised by earlier builds are reused when everything they were made
  // from is the same, so a level rebuilt from the same pieces skips most of the
  // work. The cache is shared by every build in the process and bounded in size.
  struct LayerCacheStats {
    size_t entries = 0;
    size_t bytes = 0;  // kept layer data and keys
    uint64_t hits = 0;
    uint64_t misses = 0;
  };
  static LayerCacheStats layerCacheStats();
  static void ClearLayerCache();
  // Least recently used tiles are dropped past this many bytes (64 MiB by default).
  static void SetLayerCacheBudget(size_t bytes);
  // Tiles that must be voxelised are shared out over up to this many threads
  // (4 by default); the mesh does not depend on the number.
  static void SetBuildThreads(size_t threads);
  // Every tile of the built mesh and the tile cache, byte for byte: two builds
  // that made the same mesh give the same bytes.
  std::vector<unsigned char> MeshBytes() const;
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

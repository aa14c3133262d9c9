/*
 * Builds a tiled navigation mesh from triangles with Recast and Detour. Build sorts the triangles
 * into tiles, takes each tile's voxelised layers from a shared cache or voxelises them on a few
 * threads, then gives the layers to a dtTileCache that produces the polygon tiles of a dtNavMesh.
 * Layer memory comes from dtAlloc and passes from job to list to tile cache, so each exit on the
 * way has to free what it still owns. The allocator, compressor and mesh process live in Parts
 * because the tile cache keeps pointers to them.
 */
#include "engine/nav/NavMeshTiles.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMeshGeometry.h"

namespace fl {

namespace {

// Area ids while voxelising. Blocking geometry gets its own id, higher than
// ground: where spans of both merge (a low wall on the ground) blocking wins, and
// the filters that turn low steps walkable leave it alone. It becomes
// unwalkable right before the walkable area is eroded.
constexpr unsigned char kRasterGround = RC_WALKABLE_AREA - 1;
constexpr unsigned char kRasterBlocking = RC_WALKABLE_AREA;

// Scratch memory for tile rebuilds: a bump allocator reset before every tile, so
// re-carving tiles at run time does not touch the heap once it has grown.
class TileBuildAlloc : public dtTileCacheAlloc {
 public:
  TileBuildAlloc() : buffer_(64 * 1024) { overflow_.reserve(16); }
  ~TileBuildAlloc() override { ReleaseOverflow(); }

  // The buffer grows only here, because resizing moves it and blocks handed out earlier would then
  // point to freed memory. If a tile asks for 100 KB of a 64 KB buffer, the excess comes from
  // malloc and the next reset grows the buffer to 150 KB.
  void reset() override {
    if (!overflow_.empty()) {
      ReleaseOverflow();
      // Grow to what the last tile needed, with room to spare.
      buffer_.resize(needed_ + needed_ / 2);
    }
    top_ = 0;
    needed_ = 0;
  }
  void* alloc(const size_t size) override {
    // Rounds up to a multiple of 16, so 20 becomes 32 and 16 stays 16. Offsets into the buffer
    // therefore remain multiples of 16.
    const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
    needed_ += rounded;
    if (top_ + rounded <= buffer_.size()) {
      void* p = buffer_.data() + top_;
      top_ += rounded;
      return p;
    }
    // top_ is left alone when a block does not fit, so a smaller request later can still use the
    // rest of the buffer.
    void* p = std::malloc(rounded);
    overflow_.push_back(p);
    return p;
  }
  void free(void* /*ptr*/) override {}  // everything goes at the next reset

 private:
  void ReleaseOverflow() {
    for (void* p : overflow_) std::free(p);
    overflow_.clear();
  }

  std::vector<unsigned char> buffer_;
  std::vector<void*> overflow_;  // blocks that did not fit, freed at reset
  size_t top_ = 0;               // bytes of buffer_ handed out since the last reset
  size_t needed_ = 0;            // bytes asked for since the last reset
};

// Layers are small and built once per level; storing them raw is cheapest.
struct PassThroughCompressor : dtTileCacheCompressor {
  // A raw copy is exactly as long as its input, so this bound is tight.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Gives every walkable polygon the ground area and the walk flag, and moves the
// tile down by half a cell: voxel tops sit up to one cell above the real surface,
// and the grid is laid out so that surfaces at whole cells land mid-cell.
struct GroundMeshProcess : dtTileCacheMeshProcess {
  float yShift = 0.0f;
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] != DT_TILECACHE_NULL_AREA) {
        polyAreas[i] = kNavAreaGround;
        polyFlags[i] = kNavFlagWalk;
      } else {
        // A polygon without flags matches no include mask of Detour's standard query filter, so
        // queries pass it by.
        polyFlags[i] = 0;
      }
    }
    // Build sets yShift to minus half a cell, so with cells of 0.1 m the tile drops by 0.05 m.
    // Both bounds move together, which keeps the tile's height unchanged.
    params->bmin[1] += yShift;
    params->bmax[1] += yShift;
  }
};

struct RecastHeightfields {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcHeightfieldLayerSet* layers = nullptr;
  // Frees whatever exists when VoxeliseTile leaves, so its early returns need no clean-up of their
  // own for the heightfields.
  ~RecastHeightfields() { Reset(); }
  void Reset() {
    rcFreeHeightfieldLayerSet(layers);
    rcFreeCompactHeightfield(compact);
    rcFreeHeightField(solid);
    layers = nullptr;
    compact = nullptr;
    solid = nullptr;
  }
};

struct LayerData {
  unsigned char* data;
  int size;
};

// Rounds up to a power of two: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned int NextPow2(unsigned int v) {
  unsigned int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds up for other values, but is exact for the powers of two that NextPow2 returns: 8 gives 3.
int Log2(unsigned int v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// At most this many threads voxelise the tiles of one build.
std::atomic<size_t> buildThreads{4};

// One tile of a build: where it lies, the key of its inputs, and its layers.
struct TileJob {
  int tx = 0, tz = 0;
  // The range is half-open: last is where the next tile's triangles begin.
  int first = 0, last = 0;  // its range in the per-tile triangle list
  float bmin[3] = {}, bmax[3] = {};
  std::string key;
  bool cached = false;
  std::vector<LayerData> layers;
  // Stays null when the tile succeeded; Build takes a set value as failure of the whole build.
  const char* error = nullptr;
  std::vector<std::string> log;  // library errors, logged after the build in tile order
};

// What every tile of one build reads.
struct TileInputs {
  // These refer to Build's local data, which stays valid because Build joins its threads before
  // moving on. The threads only read the lists, so they need no lock.
  const rcConfig& cfg;
  const std::vector<float>& verts;
  const std::vector<int>& tris;
  const std::vector<int>& tileTris;
  const std::vector<unsigned char>& areas;
  dtTileCacheCompressor* compressor;
};

// Collects the library's errors of one tile (it may run on any thread).
class RecastLog : public rcContext {
 public:
  explicit RecastLog(std::vector<std::string>& out) : rcContext(true), out_(out) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int /*len*/) override {
    if (category == RC_LOG_ERROR) out_.emplace_back(msg);
  }

 private:
  // This is the job's own list, so threads working on different tiles never write to the same one.
  std::vector<std::string>& out_;
};

// Voxelises one tile into its walkable layers; sets job.error on failure.
void VoxeliseTile(const TileInputs& in, TileJob& job) {
  const rcConfig& cfg = in.cfg;
  RecastLog ctx(job.log);
  auto fail = [&job](const char* what) {
    // Layers packed before the failure are released here, leaving a failed job with none to hand
    // on.
    for (LayerData& l : job.layers) dtFree(l.data);
    job.layers.clear();
    job.error = what;
  };
  RecastHeightfields hf;
  hf.solid = rcAllocHeightfield();
  if (!hf.solid || !rcCreateHeightfield(&ctx, *hf.solid, cfg.width, cfg.height, job.bmin, job.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the heightfield");
  const std::vector<float>& verts = in.verts;
  const std::vector<int>& tris = in.tris;
  for (int i = job.first; i < job.last; ++i) {
    const int t = in.tileTris[i];
    rcRasterizeTriangle(&ctx, &verts[tris[t * 3] * 3], &verts[tris[t * 3 + 1] * 3], &verts[tris[t * 3 + 2] * 3],
                        in.areas[t], *hf.solid, cfg.walkableClimb);
  }
  // The filters change areas on the solid spans, so they must run before the compact heightfield
  // copies those areas. The first lets low steps within the climb height be walked over; the next
  // two remove spans beside drops and spans with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.solid);

  hf.compact = rcAllocCompactHeightfield();
  if (!hf.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.solid, *hf.compact))
    return fail("compacting the heightfield failed");
  for (int i = 0; i < hf.compact->spanCount; ++i)
    if (hf.compact->areas[i] == kRasterBlocking) hf.compact->areas[i] = RC_NULL_AREA;
  // Erosion measures its distance from unwalkable cells. Had the blocking id still been in place,
  // ground would reach right up to walls instead of stopping an agent radius short.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *hf.compact)) return fail("compacting the heightfield failed");
  hf.layers = rcAllocHeightfieldLayerSet();
  // A layer holds one height per cell, so floors above one another are split into separate layers.
  // The border cells are trimmed off again here. A tile without walkable ground gives zero layers,
  // which is not an error.
  if (!hf.layers || !rcBuildHeightfieldLayers(&ctx, *hf.compact, cfg.borderSize, cfg.walkableHeight, *hf.layers))
    return fail("building heightfield layers failed");
  for (int i = 0; i < hf.layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = hf.layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = job.tx;
    header.ty = job.tz;
    header.tlayer = i;
    std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
    std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
    // The sizes are stored in single bytes, which is why Build refuses a tileSize above 255.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerData out{nullptr, 0};
    const dtStatus st =
        dtBuildTileCacheLayer(in.compressor, &header, layer.heights, layer.areas, layer.cons, &out.data, &out.size);
    if (dtStatusFailed(st)) return fail("packing a tile layer failed");
    job.layers.push_back(out);
  }
}

// Voxelised tiles kept across builds. A tile's layers depend only on the grid
// settings, the tile's place and bounds, and the triangles that reach into it
// (with their areas, in order); the key holds all of that byte for byte, so a hit
// is exactly what voxelising again would give. Levels rebuild their mesh from
// mostly the same pieces, so most tiles of a new level are found here.
class LayerCache {
 public:
  using Layers = std::vector<std::vector<unsigned char>>;

  // Copies of the cached layers into `out`; false on a miss.
  bool Find(const std::string& key, std::vector<LayerData>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      ++misses_;
      return false;
    }
    ++hits_;
    // splice relinks the node without copying it, so the iterator kept in the entry remains valid.
    lru_.splice(lru_.begin(), lru_, it->second.lruPos);
    const size_t first = out.size();
    // The caller gets its own dtAlloc copies because the tile cache later takes ownership of them
    // and frees them. An entry with no layers is still a hit: it records that the tile has no
    // walkable ground.
    for (const std::vector<unsigned char>& layer : it->second.layers) {
      auto* data = static_cast<unsigned char*>(dtAlloc(layer.size(), DT_ALLOC_PERM));
      if (!data) {
        // Removes just what this call added and reports a miss, so the caller voxelises the tile
        // instead.
        for (size_t i = first; i < out.size(); ++i) dtFree(out[i].data);
        out.resize(first);
        return false;
      }
      std::memcpy(data, layer.data(), layer.size());
      out.push_back({data, static_cast<int>(layer.size())});
    }
    return true;
  }

  void Store(const std::string& key, const LayerData* layers, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Equal keys mean equal layers, so the entry already there is kept.
    if (entries_.count(key)) return;
    Entry e;
    e.bytes = key.size();
    for (size_t i = 0; i < count; ++i) {
      e.layers.emplace_back(layers[i].data, layers[i].data + layers[i].size);
      e.bytes += static_cast<size_t>(layers[i].size);
    }
    // An entry larger than the whole budget is turned away first; otherwise Trim would throw out
    // the other entries and then this one too.
    if (e.bytes > budget_) return;
    lru_.push_front(key);
    e.lruPos = lru_.begin();
    bytes_ += e.bytes;
    entries_.emplace(key, std::move(e));
    Trim();
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    lru_.clear();
    bytes_ = 0;
    hits_ = misses_ = 0;
  }

  void SetBudget(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    budget_ = bytes;
    Trim();
  }

  NavMeshTiles::LayerCacheStats Stats() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {entries_.size(), bytes_, hits_, misses_};
  }

 private:
  struct Entry {
    Layers layers;
    size_t bytes = 0;  // layer data plus key
    std::list<std::string>::iterator lruPos;
  };
  // The least recently used tiles go first.
  void Trim() {
    // Runs with mutex_ already held by the caller and must not lock it again, since std::mutex is
    // not recursive.
    while (bytes_ > budget_ && !lru_.empty()) {
      auto it = entries_.find(lru_.back());
      bytes_ -= it->second.bytes;
      entries_.erase(it);
      lru_.pop_back();
    }
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;  // keys, most recently used first
  size_t bytes_ = 0;
  // 64 MiB.
  size_t budget_ = 64u << 20;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
};

LayerCache& TileLayerCache() {
  // Created on first use and shared by all builds in the process; C++ makes this initialisation
  // thread-safe.
  static LayerCache cache;
  return cache;
}

template <class T> void AppendBytes(std::string& key, const T& v) {
  // Compares by bit pattern, so 0.0 and -0.0 make different keys; that costs a miss, never a wrong
  // hit. It suits types without padding, such as the int and float used here.
  key.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

NavMeshTiles::LayerCacheStats NavMeshTiles::layerCacheStats() { return TileLayerCache().Stats(); }
void NavMeshTiles::ClearLayerCache() { TileLayerCache().Clear(); }
void NavMeshTiles::SetLayerCacheBudget(size_t bytes) { TileLayerCache().SetBudget(bytes); }
// A count of 0 becomes 1. Build reads the value when it starts its threads, so a build already
// past that point is unaffected.
void NavMeshTiles::SetBuildThreads(size_t threads) { buildThreads = std::max<size_t>(1, threads); }

struct NavMeshTiles::Parts {
  TileBuildAlloc alloc;
  PassThroughCompressor compressor;
  GroundMeshProcess meshProcess;
  dtNavMesh* navMesh = nullptr;
  dtTileCache* tileCache = nullptr;
  // The body runs before the members are destroyed, so the tile cache goes while the allocator and
  // compressor it points to still exist. Both calls accept null, which covers a build that failed
  // before creating them.
  ~Parts() {
    dtFreeTileCache(tileCache);
    dtFreeNavMesh(navMesh);
  }
};

NavMeshTiles::NavMeshTiles() : parts_(std::make_unique<Parts>()) {}
NavMeshTiles::~NavMeshTiles() = default;

dtNavMesh* NavMeshTiles::navMesh() const { return parts_->navMesh; }
dtTileCache* NavMeshTiles::tileCache() const { return parts_->tileCache; }

int NavMeshTiles::polygonCount() const {
  const dtNavMesh* mesh = parts_->navMesh;
  int count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Unused slots have no header and are skipped.
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// Joins the raw data of the polygon tiles and then of the tile cache's layers, each in slot order,
// so the result depends on the order in which tiles were added.
std::vector<unsigned char> NavMeshTiles::MeshBytes() const {
  std::vector<unsigned char> out;
  const dtNavMesh* mesh = parts_->navMesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) out.insert(out.end(), tile->data, tile->data + tile->dataSize);
  }
  const dtTileCache* cache = parts_->tileCache;
  for (int i = 0; i < cache->getTileCount(); ++i) {
    const dtCompressedTile* tile = cache->getTile(i);
    if (tile && tile->header) out.insert(out.end(), tile->data, tile->data + tile->dataSize);
  }
  return out;
}

std::unique_ptr<NavMeshTiles> NavMeshTiles::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s,
                                                  std::string& error) {
  if (geometry.empty()) {
    error = "no geometry to build from";
    return nullptr;
  }
  if (s.cellSize <= 0 || s.cellHeight <= 0 || s.tileSize < 16 || s.tileSize > 255 || s.agentHeight <= 0 ||
      s.agentRadius < 0) {
    error = "invalid build settings";
    return nullptr;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the mesh never promises more room than
  // the agent has. With the defaults, 2.0 m is 20 cells, 0.4 m of climb is 4, and a 0.5 m radius
  // in 0.3 m cells becomes 2 cells, or 0.6 m.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
  cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // The border lets a tile see geometry just past its edge, so erosion there agrees with the
  // neighbouring tile. With the defaults it is 2 + 3 = 5 cells, making the voxelised grid 48 + 10
  // = 58 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;

  const Vector3 lo = geometry.boundsMin();
  const Vector3 hi = geometry.boundsMax();
  // Starts the grid half a cell below a whole one. For ground at 0 and cells of 0.1 m the lowest
  // cell spans -0.05 to 0.05; its top, 0.05, is brought back to 0 by yShift.
  float bmin[3] = {lo.x, (std::floor(lo.y / cfg.ch) - 0.5f) * cfg.ch, lo.z};
  float bmax[3] = {hi.x, hi.y + cfg.ch, hi.z};
  int gridW = 0;
  int gridH = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gridW, &gridH);
  // Rounds up, so a partly filled tile at the edge still counts: 100 cells in tiles of 48 need 3
  // tiles.
  const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  if (tilesX <= 0 || tilesZ <= 0) {
    error = "geometry has no horizontal extent";
    return nullptr;
  }
  const float tileWorld = cfg.tileSize * cfg.cs;
  const float borderWorld = cfg.borderSize * cfg.cs;

  // Ground, blocking, or too steep to walk.
  const std::vector<float>& verts = geometry.vertices();
  const std::vector<int>& tris = geometry.indices();
  const int triCount = geometry.triangleCount();
  // Ground that is too steep keeps this null area. It is still rasterised and so remains solid,
  // but is not marked as ground.
  std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
  const float walkableCos = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
  for (int t = 0; t < triCount; ++t) {
    if (!geometry.walkable()[t]) {
      areas[t] = kRasterBlocking;
      continue;
    }
    const float* a = &verts[tris[t * 3] * 3];
    const float* b = &verts[tris[t * 3 + 1] * 3];
    const float* c = &verts[tris[t * 3 + 2] * 3];
    Vector3 n = Vector3::Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    const float len = n.magnitude();
    // At a 45 degree limit the cosine is about 0.71: a 30 degree slope scores 0.87 and passes,
    // while a downward face is negative and fails. The length test avoids dividing by zero for a
    // triangle without area.
    if (len > 0 && n.y / len > walkableCos) areas[t] = kRasterGround;
  }

  // Triangles per tile (with its border), as offsets into one list.
  auto tileRange = [&](int t, int& x0, int& x1, int& z0, int& z1) {
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const float* v = &verts[tris[t * 3 + k] * 3];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    // The border widens the range on both sides. With 14.4 m tiles and a 1.5 m border, a triangle
    // from 13.5 to 14 m along x lies inside tile 0 but also goes to tile 1, since 14 + 1.5 passes
    // 14.4.
    x0 = std::max(0, static_cast<int>(std::floor((minX - bmin[0] - borderWorld) / tileWorld)));
    x1 = std::min(tilesX - 1, static_cast<int>(std::floor((maxX - bmin[0] + borderWorld) / tileWorld)));
    z0 = std::max(0, static_cast<int>(std::floor((minZ - bmin[2] - borderWorld) / tileWorld)));
    z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((maxZ - bmin[2] + borderWorld) / tileWorld)));
  };
  // Counts are stored one slot late so that the running sum turns them into start offsets: counts
  // of 2, 0 and 3 become 0, 2, 2, 5, and tile i owns the entries from slot i up to slot i + 1.
  std::vector<int> tileStart(static_cast<size_t>(tilesX * tilesZ + 1), 0);
  for (int t = 0; t < triCount; ++t) {
    int x0, x1, z0, z1;
    tileRange(t, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++tileStart[z * tilesX + x + 1];
  }
  for (size_t i = 1; i < tileStart.size(); ++i) tileStart[i] += tileStart[i - 1];
  std::vector<int> tileTris(static_cast<size_t>(tileStart.back()));
  {
    // Separate write positions, because tileStart is needed unchanged for the ranges below.
    // Triangles are placed in ascending order, which keeps a tile's key the same when the same
    // geometry is built again.
    std::vector<int> fill(tileStart.begin(), tileStart.end() - 1);
    for (int t = 0; t < triCount; ++t) {
      int x0, x1, z0, z1;
      tileRange(t, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) tileTris[fill[z * tilesX + x]++] = t;
    }
  }

  auto tiles = std::unique_ptr<NavMeshTiles>(new NavMeshTiles());
  Parts& parts = *tiles->parts_;
  std::vector<LayerData> layers;
  auto freeLayers = [&layers] {
    for (LayerData& l : layers) dtFree(l.data);
    layers.clear();
  };

  // Every tile with triangles, in tile order: taken from the cache, or voxelised.
  std::vector<TileJob> jobs;
  LayerCache& cache = TileLayerCache();
  for (int tz = 0; tz < tilesZ; ++tz) {
    for (int tx = 0; tx < tilesX; ++tx) {
      const int first = tileStart[tz * tilesX + tx];
      const int last = tileStart[tz * tilesX + tx + 1];
      if (first == last) continue;
      TileJob& job = jobs.emplace_back();
      job.tx = tx;
      job.tz = tz;
      job.first = first;
      job.last = last;
      job.bmin[0] = bmin[0] + tx * tileWorld - borderWorld;
      job.bmin[1] = bmin[1];
      job.bmin[2] = bmin[2] + tz * tileWorld - borderWorld;
      job.bmax[0] = job.bmin[0] + cfg.width * cfg.cs;
      job.bmax[1] = bmax[1];
      job.bmax[2] = job.bmin[2] + cfg.height * cfg.cs;
      std::string& key = job.key;
      // Whatever affects the layers must go into the key, or a stale tile could be reused. The
      // slope limit is covered by the per-triangle areas, and the edge settings are left out
      // because they shape polygons, not layers.
      for (int v : {cfg.width, cfg.height, cfg.walkableHeight, cfg.walkableClimb, cfg.walkableRadius, cfg.borderSize,
                    tx, tz, last - first})
        AppendBytes(key, v);
      for (float v : {cfg.cs, cfg.ch, job.bmin[0], job.bmin[1], job.bmin[2], job.bmax[0], job.bmax[1], job.bmax[2]})
        AppendBytes(key, v);
      for (int i = first; i < last; ++i) {
        const int t = tileTris[i];
        key.append(reinterpret_cast<const char*>(&verts[tris[t * 3] * 3]), 3 * sizeof(float));
        key.append(reinterpret_cast<const char*>(&verts[tris[t * 3 + 1] * 3]), 3 * sizeof(float));
        key.append(reinterpret_cast<const char*>(&verts[tris[t * 3 + 2] * 3]), 3 * sizeof(float));
        key.push_back(static_cast<char>(areas[t]));
      }
      job.cached = cache.Find(key, job.layers);
    }
  }

  // The tiles to voxelise are independent: they are shared out over a few
  // threads and their results taken back in tile order, so the mesh is the same
  // whatever the number of threads.
  std::vector<TileJob*> todo;
  // Pointers are taken only now that jobs has stopped growing; a later reallocation would leave
  // them dangling.
  for (TileJob& job : jobs)
    if (!job.cached) todo.push_back(&job);
  const TileInputs in{cfg, verts, tris, tileTris, areas, &parts.compressor};
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment gives each index to exactly one thread, so no two threads touch the
    // same job.
    for (size_t i = next++; i < todo.size(); i = next++) VoxeliseTile(in, *todo[i]);
  };
  // The calling thread is one of these, so the loop below starts at 1. With the limit at 4 and
  // enough cores, 10 tiles use 2 threads, and fewer than 8 run on the caller alone.
  // hardware_concurrency may return 0, which also leaves just the caller.
  const size_t threads = std::min<size_t>({buildThreads.load(), todo.size() / 4, static_cast<size_t>(std::thread::hardware_concurrency())});
  std::vector<std::thread> pool;
  for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  for (TileJob& job : jobs)
    for (const std::string& m : job.log) Log::Warning("Navigation build: " + m);
  for (TileJob& job : jobs) {
    if (!job.error) continue;
    // Frees the layers of all jobs, including copies from the cache; none has moved to the shared
    // list yet. The error reported is the first in tile order.
    for (TileJob& j : jobs)
      for (LayerData& l : j.layers) dtFree(l.data);
    error = job.error;
    return nullptr;
  }
  for (TileJob& job : jobs) {
    // The cache makes its own copy, so the originals can still be handed on. Clearing the job's
    // list afterwards leaves each block with one owner.
    if (!job.cached) cache.Store(job.key, job.layers.data(), job.layers.size());
    layers.insert(layers.end(), job.layers.begin(), job.layers.end());
    job.layers.clear();
  }
  if (layers.empty()) {
    error = "the geometry has no walkable ground";
    return nullptr;
  }

  const unsigned int tileSlots = NextPow2(static_cast<unsigned int>(layers.size()));
  const int tileBits = Log2(tileSlots);
  // Tile and polygon numbers share 22 bits of a reference. 100 layers need 128 slots, or 7 bits,
  // leaving 15 bits for 32768 polygons per tile; at the limit of 14 bits, 256 polygons per tile
  // remain.
  if (tileBits > 14) {
    freeLayers();
    error = "the geometry needs too many tiles; use larger cells or tiles";
    return nullptr;
  }

  dtTileCacheParams tcp{};
  // The navigation mesh below gets the same origin and tile size, so that a tile coordinate means
  // the same place in both.
  std::memcpy(tcp.orig, bmin, sizeof(tcp.orig));
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  // These three are in metres, unlike the cell counts in cfg.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = static_cast<int>(layers.size());
  tcp.maxObstacles = std::max(1, s.maxObstacles);
  parts.meshProcess.yShift = -0.5f * cfg.ch;
  parts.tileCache = dtAllocTileCache();
  if (!parts.tileCache ||
      dtStatusFailed(parts.tileCache->init(&tcp, &parts.alloc, &parts.compressor, &parts.meshProcess))) {
    freeLayers();
    error = "tile cache set-up failed";
    return nullptr;
  }

  dtNavMeshParams nmp{};
  std::memcpy(nmp.orig, bmin, sizeof(nmp.orig));
  nmp.tileWidth = tileWorld;
  nmp.tileHeight = tileWorld;
  nmp.maxTiles = static_cast<int>(tileSlots);
  nmp.maxPolys = 1 << (22 - tileBits);
  parts.navMesh = dtAllocNavMesh();
  if (!parts.navMesh || dtStatusFailed(parts.navMesh->init(&nmp))) {
    freeLayers();
    error = "navigation mesh set-up failed";
    return nullptr;
  }

  const int layerCount = static_cast<int>(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    // With this flag the tile cache owns the data once addTile succeeds. After a failure it is
    // still ours and is freed here, and the build goes on without that layer.
    if (dtStatusFailed(parts.tileCache->addTile(layers[i].data, layers[i].size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(layers[i].data);
      Log::Warning("Navigation build: a tile layer could not be stored");
    }
    layers[i].data = nullptr;
  }
  layers.clear();
  // Runs after all layers have been offered to the cache. Tile positions without layers produce
  // nothing.
  for (int tz = 0; tz < tilesZ; ++tz)
    for (int tx = 0; tx < tilesX; ++tx) parts.tileCache->buildNavMeshTilesAt(tx, tz, parts.navMesh);

  tiles->settings_ = s;
  tiles->tilesX_ = tilesX;
  tiles->tilesZ_ = tilesZ;
  tiles->layerCount_ = layerCount;
  return tiles;
}

}  // namespace fl

/*
 * Puts a thin SQLite VFS in front of the default one, so that a test can switch file writes,
 * truncations and syncs to failure and back. Constructing the object fills in a VFS table and
 * registers it as the default; a database opened after that goes through Open, which gives the
 * file a method table that forwards to the real handle. Write, Truncate and Sync first look at a
 * shared flag, while the other calls go straight on. The flag, the counter and the table are
 * globals, which is why only one object may live at a time.
 */
#include "tests/support/DiskFullVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace fl::test {

namespace {

// Atomic because SQLite may do file work on a different thread from the one that flips the flag.
std::atomic<bool> gFull{false};
std::atomic<int> gRefused{0};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;

// Our file handle, followed in memory by the real VFS's handle.
struct ShimFile {
  // Must stay the first member: SQLite sees only a sqlite3_file pointer, and Real casts that same
  // address back to ShimFile.
  sqlite3_file base;
  // Points into the same block that SQLite allocated for the shim, so it is not freed separately.
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
// Only refusals here are counted; a failed truncate or sync returns its own I/O error code and
// leaves the counter alone.
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  if (gFull) {
    ++gRefused;
    return SQLITE_FULL;
  }
  return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (gFull) return SQLITE_IOERR_TRUNCATE;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (gFull) return SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
}
int ShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch entries are present.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  ShimFile* shim = reinterpret_cast<ShimFile*>(f);
  // The real handle starts right after the shim, in the extra room that szOsFile asks for.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  // Passes gReal rather than the first argument, which is the shim's own VFS.
  const int rc = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
  // SQLite calls xClose only when pMethods is set, so leave it null on failure.
  f->pMethods = (rc == SQLITE_OK && shim->real->pMethods) ? &kMethods : nullptr;
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync) { return gReal->xDelete(gReal, name, sync); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* msg) { gReal->xDlError(gReal, n, msg); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
// The wrapped VFS may leave this entry null; the answer is then 0.
int GetLastError(sqlite3_vfs*, int n, char* s) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, s) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

}  // namespace

DiskFullVfs::DiskFullVfs() {
  sqlite3_initialize();
  // Look this up before registering gVfs, otherwise the lookup could return the shim itself and
  // its calls would recurse without end.
  gReal = sqlite3_vfs_find(nullptr);
  std::memset(&gVfs, 0, sizeof gVfs);
  gVfs.iVersion = 2;
  // SQLite allocates this many bytes per file. With a 16-byte ShimFile and a real handle of 120
  // bytes it is 136, with the real handle at offset 16.
  gVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
  gVfs.mxPathname = gReal->mxPathname;
  gVfs.zName = "flagline-disk-full";
  gVfs.xOpen = Open;
  gVfs.xDelete = Delete;
  gVfs.xAccess = Access;
  gVfs.xFullPathname = FullPathname;
  gVfs.xDlOpen = DlOpen;
  gVfs.xDlError = DlError;
  gVfs.xDlSym = DlSym;
  gVfs.xDlClose = DlClose;
  gVfs.xRandomness = Randomness;
  gVfs.xSleep = Sleep;
  gVfs.xCurrentTime = CurrentTime;
  gVfs.xGetLastError = GetLastError;
  gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  gFull = false;
  gRefused = 0;
  // The 1 makes this the default, so opens that name no VFS come through it.
  sqlite3_vfs_register(&gVfs, 1);
}

DiskFullVfs::~DiskFullVfs() {
  gFull = false;
  sqlite3_vfs_unregister(&gVfs);
}

// Files already open through the shim notice the change at their next write, truncate or sync.
void DiskFullVfs::SetFull(bool full) { gFull = full; }

int DiskFullVfs::refusedWrites() const { return gRefused; }

}  // namespace fl::test

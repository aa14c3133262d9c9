#pragma once
// A test stand-in for a full disk: while armed, every SQLite write and sync to a
// file fails with "database or disk is full", as it would on a full filesystem.
// It wraps the default VFS (and becomes the default) for as long as it lives.

struct sqlite3_vfs;

namespace fl::test {

// One at a time; files opened while it lives are affected.
class DiskFullVfs {
 public:
  DiskFullVfs();
  ~DiskFullVfs();
  DiskFullVfs(const DiskFullVfs&) = delete;
  DiskFullVfs& operator=(const DiskFullVfs&) = delete;

  // While true, writes, truncations and syncs fail.
  void SetFull(bool full);
  // Writes refused since construction.
  int refusedWrites() const;
};

}  // namespace fl::test

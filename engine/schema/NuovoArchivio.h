#pragma once
// A new archive file: the one way the program and the set-up tool make one.
#include <string>

namespace schema {

// Makes a new SQLite archive file at path with the base tables and every step (CreaArchivio). It is built under a
// temporary name in the same folder with the disk's syncs off, synced once whole and then linked to its name, so
// that path is at every moment either absent or a complete archive at kNumeroProgramma. False, with path left
// absent, when path already exists or the archive could not be made whole; causa then says why in Italian when the
// system or the database told (a full disk names it). The temporary files of creations killed before in the same
// folder are removed first.
bool CreaFileArchivio(const std::string& path, std::string* causa = nullptr);

}  // namespace schema

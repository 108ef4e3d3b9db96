#pragma once

// SQLite's files as a full disk makes them: while the disk is "full", every
// write fails as the operating system's ENOSPC makes it fail (SQLITE_FULL).
// Installed as SQLite's default, so the store under test uses it unaware.
namespace FullDiskVfs {

// Makes the wrapper SQLite's default file system (once per process).
void Install();
void SetFull(bool full);
// How many times a database's own file (not its journal) was opened.
int DatabaseOpens();

} // namespace FullDiskVfs

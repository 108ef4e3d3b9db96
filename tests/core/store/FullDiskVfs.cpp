#include "FullDiskVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace FullDiskVfs {
namespace {

// Read only by Write, so opens, reads, truncates and syncs still reach the real file while it is
// true.
std::atomic<bool> g_full { false };
// Counts only opens flagged SQLITE_OPEN_MAIN_DB, so journals and WAL files are not counted.
// Attempts are counted even when the real open then fails.
std::atomic<int> g_databaseOpens { 0 };
// Stays null until Install sets it, and Install uses a non-null value to know it already ran.
sqlite3_vfs* g_real = nullptr;
// It has static storage because sqlite3_vfs_register keeps this pointer for as long as the process
// uses the VFS.
sqlite3_vfs g_vfs;

// A file of the real file system, behind methods that pass everything on
// except the writes while the disk is full.
struct File {
    // Must stay the first member: SQLite allocates szOsFile bytes, which is sizeof(File), and
    // passes them as a sqlite3_file*, which Real reinterprets as File*.
    sqlite3_file base;
    // Heap block of g_real->szOsFile bytes owned by this wrapper, released in Close or in Open
    // when the real open leaves no methods.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

// Calls the real xClose only if the real open installed methods, then frees the block in every
// case and passes back xClose's result.
int Close(sqlite3_file* file)
{
    sqlite3_file* real = Real(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    sqlite3_free(real);
    return rc;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}
// Truncate and Sync forward even while full, so SQLITE_FULL surfaces only where SQLite writes
// pages or journal data.
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (g_full)
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2 makes SQLite use the shared-memory methods, which WAL mode needs, and ignore the two
// trailing slots.
const sqlite3_io_methods kMethods = { 2, // no memory-mapped I/O: every write goes through Write
    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
    SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr };

// On return, base.pMethods tells SQLite whether this file needs a Close. It stays null on every
// failure path, so the wrapper is never closed with a dangling real.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0)
        ++g_databaseOpens;
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    if (wrapper->real == nullptr)
        return SQLITE_NOMEM;
    // Zeroing leaves real->pMethods null, so the check below can tell whether the real xOpen got
    // far enough to need closing.
    std::memset(wrapper->real, 0, std::size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, wrapper->real, flags, outFlags);
    // Decides on pMethods rather than rc: once the real file has methods, it must be closed
    // through this wrapper whatever rc says.
    if (wrapper->real->pMethods == nullptr) {
        sqlite3_free(wrapper->real);
        return rc;
    }
    wrapper->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}
int SleepFor(sqlite3_vfs*, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int LastError(sqlite3_vfs*, int size, char* out)
{
    // A VFS may leave xGetLastError null, and then 0 is reported.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

// A second call does nothing. The memset zeroes every slot beyond version 2, and mxPathname is
// copied so that path lengths accepted match the real VFS. Registering with makeDflt set means a
// plain sqlite3_open picks this VFS. Connections opened before the call keep the VFS they had.
void Install()
{
    if (g_real != nullptr)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = sizeof(File);
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "full-disk";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = SleepFor;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = LastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

void SetFull(bool full)
{
    g_full = full;
}

// Cumulative since the process started, so callers compare the value before and after an action.
int DatabaseOpens()
{
    return g_databaseOpens;
}

} // namespace FullDiskVfs

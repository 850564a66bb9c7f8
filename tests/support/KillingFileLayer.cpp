#include "support/KillingFileLayer.h"

#include <csignal>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

// One process's layer: the count is per process, and a forked child counts on its own.
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer{};
long long operations = 0;
long long killAt = 0;

void Count() {
    operations += 1;
    if (killAt != 0 && operations >= killAt) {
        ::kill(::getpid(), SIGKILL);
        std::abort();
    }
}

// The file of the layer, with the default layer's file right after it.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* Inner(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->inner;
}
const sqlite3_io_methods& Of(sqlite3_file* file) {
    return *Inner(file)->pMethods;
}

int Close(sqlite3_file* f) {
    return Of(f).xClose(Inner(f));
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return Of(f).xRead(Inner(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    Count();
    return Of(f).xWrite(Inner(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Count();
    return Of(f).xTruncate(Inner(f), size);
}
// A sync is a point to kill at, but is not made: what a killed process wrote stays with the
// system either way (only a power cut would lose it), and without them the test runs at the pace
// of the processor rather than of a disk shared with other work.
int Sync(sqlite3_file*, int) {
    Count();
    return SQLITE_OK;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f).xFileSize(Inner(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Of(f).xLock(Inner(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Of(f).xUnlock(Inner(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f).xCheckReservedLock(Inner(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f).xFileControl(Inner(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Of(f).xSectorSize(Inner(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f).xDeviceCharacteristics(Inner(f));
}
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    Count();
    return Of(f).xShmMap(Inner(f), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    Count();
    return Of(f).xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Count();
    Of(f).xShmBarrier(Inner(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    Count();
    return Of(f).xShmUnmap(Inner(f), deleteFlag);
}
// A file without memory-mapped reads answers as SQLite's own do when mapping is off.
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    if (Of(f).iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return Of(f).xFetch(Inner(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Of(f).iVersion < 3 ? SQLITE_OK : Of(f).xUnfetch(Inner(f), offset, p);
}

const sqlite3_io_methods methods = {
    3,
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
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<File*>(file);
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    // SQLite closes what has methods, even after a failed open.
    f->base.pMethods = f->inner->pMethods != nullptr ? &methods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    Count();
    return real->xDelete(real, name, syncFolder);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return real->xDlSym(real, library, symbol);
}
void DlClose(sqlite3_vfs*, void* library) {
    real->xDlClose(real, library);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

KillingFileLayer::KillingFileLayer() {
    if (real != nullptr) {
        throw std::logic_error("one killing file layer at a time");
    }
    real = sqlite3_vfs_find(nullptr);
    // Every file of the default layer has the methods of the version this one forwards.
    if (real == nullptr || real->iVersion < 2) {
        real = nullptr;
        throw std::runtime_error("SQLite's default file layer is missing or too old");
    }
    layer.iVersion = 2;
    layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    layer.mxPathname = real->mxPathname;
    layer.zName = "killing";
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xDlOpen = DlOpen;
    layer.xDlError = DlError;
    layer.xDlSym = DlSym;
    layer.xDlClose = DlClose;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    layer.xCurrentTimeInt64 = CurrentTimeInt64;
    if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK) {
        real = nullptr;
        throw std::runtime_error("SQLite refused the killing file layer");
    }
    KillBefore(0);
}

KillingFileLayer::~KillingFileLayer() {
    sqlite3_vfs_unregister(&layer);
    real = nullptr;
}

void KillingFileLayer::KillBefore(long long n) {
    operations = 0;
    killAt = n;
}

long long KillingFileLayer::Operations() {
    return operations;
}

} // namespace testing_support

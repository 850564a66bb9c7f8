#pragma once

// An SQLite file layer over the default one that counts the operations which change what is on
// disk (writes, truncations, syncs, deletions, and the locks and barriers of the write-ahead
// log's shared index) and stops the process with SIGKILL just before the one it is told: a kill
// at an exact point of a save, the same on every machine, however fast it runs. Between two of
// these operations nothing else reaches the disk, so the points they mark are every point at
// which a killed process can leave its files. Syncs are counted but not made: a kill loses
// nothing the system holds, so they change nothing a kill can show.

namespace testing_support {

class KillingFileLayer {
public:
    // The default layer of the connections this process opens while it lives, and of the
    // processes forked from it; counts nothing and kills nobody until KillBefore.
    KillingFileLayer();
    ~KillingFileLayer();
    KillingFileLayer(const KillingFileLayer&) = delete;
    KillingFileLayer& operator=(const KillingFileLayer&) = delete;

    // Counts from zero again, and kills the process before the `n`-th operation from now
    // (0: never).
    static void KillBefore(long long n);
    // The operations counted since the last KillBefore.
    static long long Operations();
};

} // namespace testing_support

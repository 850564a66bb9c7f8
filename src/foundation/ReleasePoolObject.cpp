/*
 * Times an object's return to its pool: each enabling with a positive releaseIn starts a wait that
 * ends in PoolManager::ReleaseObject.
 */
#include "foundation/ReleasePoolObject.h"

#include "foundation/PoolManager.h"

namespace vm {

void ReleasePoolObject::OnEnable() {
    if (releaseIn > 0) {
        StartRoutine("ReleasePoolObject", ReleaseLater(releaseIn));
    }
}

engine::Routine ReleasePoolObject::ReleaseLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    PoolManager::ReleaseObject(gameObject());
}

} // namespace vm

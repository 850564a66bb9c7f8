// The player's options as saved: loaded from the save store as the game loads it.

#include "FuzzTarget.h"
#include "SavedRecordTarget.h"
#include "data/GameSettings.h"

VM_FUZZ_TARGET(saved_settings) {
    return vm_fuzz::LoadSavedRecord<vm::GameSettings>(data, size, vm_fuzz::Loader::Mended);
}

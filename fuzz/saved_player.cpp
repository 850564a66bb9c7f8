// The persistent player (and any character record) as saved: loaded from the save store as the game
// loads it.

#include "FuzzTarget.h"
#include "SavedRecordTarget.h"
#include "data/CharacterDynamicData.h"

VM_FUZZ_TARGET(saved_player) {
    return vm_fuzz::LoadSavedRecord<vm::CharacterDynamicData>(data, size, vm_fuzz::Loader::Mended);
}

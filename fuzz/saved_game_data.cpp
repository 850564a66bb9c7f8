// The account: gold, gems, shop purchases and the bank as saved: loaded from the save store as the
// game loads it.

#include "FuzzTarget.h"
#include "SavedRecordTarget.h"
#include "data/GameData.h"

VM_FUZZ_TARGET(saved_game_data) {
    return vm_fuzz::LoadSavedRecord<vm::GameData>(data, size, vm_fuzz::Loader::Mended);
}

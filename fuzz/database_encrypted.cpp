// The packaged database as shipped: encrypted bytes, decrypted with the build's password, then
// read and checked.

#include "BuildSettings.h"
#include "FuzzTarget.h"
#include "data/AESUtils.h"
#include "data/DataManager.h"
#include "engine/Services.h"

#include <string>

VM_FUZZ_TARGET(database_encrypted) {
    // Deriving the key is slow by design; once is enough.
    static const auto keyIv = vm::AESUtils::GenerateKeyIV(vm::build::DatabasePassword);
    const engine::Bytes bytes(data, data + size);
    std::string text;
    try {
        const engine::Bytes plain = vm::AESUtils::Decrypt(bytes, keyIv.first, keyIv.second);
        text.assign(plain.begin(), plain.end());
    } catch (const engine::CipherError&) {
        return 0; // not encrypted with this password
    }
    try {
        vm::DataManager database = vm::DataManager::FromJsonText(text);
        database.Build();
    } catch (const vm::DatabaseError&) {
    }
    return 0;
}

#pragma once

#include "engine/Services.h"

#include <string>
#include <string_view>
#include <utility>

namespace vm {

// The cipher of the packaged game database: AES-256-CBC with PKCS#7 padding, with a key and an
// initialisation vector derived from a password by PBKDF2-HMAC-SHA1 (1000 iterations, the MD5 of
// the password as salt). The primitives come from the platform's cipher service. Failures
// (a wrong password, damaged or truncated data) throw engine::CipherError.
class AESUtils {
public:
    static constexpr int Iterations = 1000;
    static constexpr std::size_t KeySize = 32;
    static constexpr std::size_t IvSize = 16;

    // (key, initialisation vector): the first 32 and the next 16 derived bytes.
    static std::pair<engine::Bytes, engine::Bytes> GenerateKeyIV(const std::string& password);

    static engine::Bytes Encrypt(const engine::Bytes& data, const std::string& password);
    static engine::Bytes Encrypt(const engine::Bytes& data, const engine::Bytes& key,
                                 const engine::Bytes& iv);
    static engine::Bytes Decrypt(const engine::Bytes& data, const std::string& password);
    static engine::Bytes Decrypt(const engine::Bytes& data, const engine::Bytes& key,
                                 const engine::Bytes& iv);

    // The plain text of an encrypted resource ("Data/database"). A missing resource throws
    // engine::MissingResourceError.
    static std::string Decrypt(std::string_view resourcePath, const std::string& password);
};

} // namespace vm

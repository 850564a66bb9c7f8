/*
 * Declares a cipher service that keeps no state of its own between calls. Each method returns its
 * result in a new buffer and throws engine::CipherError on failure.
 */
#pragma once

#include "engine/Services.h"

namespace platform {

// The cipher service on OpenSSL's libcrypto.
class OpenSslCipher final : public engine::ICipher {
public:
    engine::Bytes Md5(const engine::Bytes& data) override;
    engine::Bytes Pbkdf2HmacSha1(const std::string& password, const engine::Bytes& salt,
                                 int iterations, std::size_t length) override;
    // The key must be 32 bytes long and the vector 16.
    engine::Bytes Aes256CbcEncrypt(const engine::Bytes& key, const engine::Bytes& iv,
                                   const engine::Bytes& plain) override;
    engine::Bytes Aes256CbcDecrypt(const engine::Bytes& key, const engine::Bytes& iv,
                                   const engine::Bytes& cipher) override;
};

} // namespace platform

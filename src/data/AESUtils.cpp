/*
 * Derives an AES key and vector from a password and passes byte buffers to the platform's cipher
 * service. The password overloads run GenerateKeyIV and hand its result to the key overloads, so
 * data opens again with the password that closed it. No state is kept, so a password call repeats
 * the full derivation.
 */
#include "data/AESUtils.h"

#include "engine/Resources.h"

namespace vm {

std::pair<engine::Bytes, engine::Bytes> AESUtils::GenerateKeyIV(const std::string& password) {
    auto& cipher = engine::Services::Cipher();
    // The salt comes from the password itself, so one password gives the same pair each time and
    // no salt travels with the data.
    engine::Bytes salt = cipher.Md5(engine::Bytes(password.begin(), password.end()));
    engine::Bytes derived = cipher.Pbkdf2HmacSha1(password, salt, Iterations, KeySize + IvSize);
    // The split below needs exactly 48 bytes, 32 + 16.
    if (derived.size() != KeySize + IvSize) {
        throw engine::CipherError("the key derivation gave the wrong number of bytes");
    }
    auto split = derived.begin() + static_cast<std::ptrdiff_t>(KeySize);
    return {engine::Bytes(derived.begin(), split), engine::Bytes(split, derived.end())};
}

engine::Bytes AESUtils::Encrypt(const engine::Bytes& data, const std::string& password) {
    auto [key, iv] = GenerateKeyIV(password);
    return Encrypt(data, key, iv);
}

engine::Bytes AESUtils::Encrypt(const engine::Bytes& data, const engine::Bytes& key,
                                const engine::Bytes& iv) {
    return engine::Services::Cipher().Aes256CbcEncrypt(key, iv, data);
}

engine::Bytes AESUtils::Decrypt(const engine::Bytes& data, const std::string& password) {
    auto [key, iv] = GenerateKeyIV(password);
    return Decrypt(data, key, iv);
}

engine::Bytes AESUtils::Decrypt(const engine::Bytes& data, const engine::Bytes& key,
                                const engine::Bytes& iv) {
    return engine::Services::Cipher().Aes256CbcDecrypt(key, iv, data);
}

std::string AESUtils::Decrypt(std::string_view resourcePath, const std::string& password) {
    std::string raw = engine::Resources::LoadTextOrThrow(resourcePath);
    // Both conversions copy by iterator range, so zero bytes do not cut the data short.
    engine::Bytes plain = Decrypt(engine::Bytes(raw.begin(), raw.end()), password);
    return std::string(plain.begin(), plain.end());
}

} // namespace vm

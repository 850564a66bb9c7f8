/*
 * Provides hashing, password key derivation and AES-256-CBC on OpenSSL's EVP functions, and throws
 * engine::CipherError when one of those calls fails. Both AES directions share RunCipher, which
 * checks the key and vector sizes, runs one init, update and final sequence, and trims the output
 * to the bytes written.
 */
#include "platform/OpenSslCipher.h"

#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace platform {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kBlockSize = 16;

// Lets Context free the cipher state on every way out of RunCipher, the throws included.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

void CheckKeyAndIv(const engine::Bytes& key, const engine::Bytes& iv) {
    if (key.size() != kKeySize) {
        throw engine::CipherError("an AES-256 key is 32 bytes long");
    }
    if (iv.size() != kBlockSize) {
        throw engine::CipherError("an AES initialisation vector is 16 bytes long");
    }
}

// OpenSSL takes these lengths as int. One block is kept spare below INT_MAX because padding can
// make the output up to 16 bytes longer than the input.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX) - kBlockSize) {
        throw engine::CipherError("the data is too large to encrypt");
    }
    return static_cast<int>(size);
}

engine::Bytes RunCipher(bool encrypt, const engine::Bytes& key, const engine::Bytes& iv,
                        const engine::Bytes& input) {
    CheckKeyAndIv(key, iv);
    Context context(EVP_CIPHER_CTX_new());
    if (!context) {
        throw engine::CipherError("the cipher could not be set up");
    }
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1) {
        throw engine::CipherError("the cipher could not be set up");
    }
    // PKCS#7 padding is OpenSSL's default for block modes.
    engine::Bytes output(input.size() + kBlockSize);
    // Padding adds 1 to 16 bytes when encrypting: 20 bytes become 32, and 16 also become 32. The
    // extra block in the buffer holds this.
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         CheckedLength(input.size())) != 1) {
        throw engine::CipherError(encrypt ? "encryption failed"
                                          : "decryption failed: the data is damaged");
    }
    // The final call writes behind what the update wrote. When decrypting it also checks and
    // strips the padding, which is where a wrong key usually shows.
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        throw engine::CipherError(
            encrypt ? "encryption failed"
                    : "decryption failed: wrong password, or damaged or truncated data");
    }
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

} // namespace

engine::Bytes OpenSslCipher::Md5(const engine::Bytes& data) {
    // The buffer has room for the largest digest OpenSSL makes; MD5 fills 16 bytes of it and the
    // rest is cut off.
    engine::Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        throw engine::CipherError("MD5 failed");
    }
    digest.resize(length);
    return digest;
}

engine::Bytes OpenSslCipher::Pbkdf2HmacSha1(const std::string& password, const engine::Bytes& salt,
                                            int iterations, std::size_t length) {
    if (iterations < 1) {
        throw engine::CipherError("PBKDF2 needs at least one iteration");
    }
    engine::Bytes derived(length);
    // SHA-1 gives 20 bytes per PBKDF2 block, so a request for 48 bytes takes three blocks, each
    // with the full number of iterations.
    if (PKCS5_PBKDF2_HMAC(password.data(), CheckedLength(password.size()), salt.data(),
                          CheckedLength(salt.size()), iterations, EVP_sha1(), CheckedLength(length),
                          derived.data()) != 1) {
        throw engine::CipherError("PBKDF2 failed");
    }
    return derived;
}

engine::Bytes OpenSslCipher::Aes256CbcEncrypt(const engine::Bytes& key, const engine::Bytes& iv,
                                              const engine::Bytes& plain) {
    return RunCipher(true, key, iv, plain);
}

engine::Bytes OpenSslCipher::Aes256CbcDecrypt(const engine::Bytes& key, const engine::Bytes& iv,
                                              const engine::Bytes& cipher) {
    // Padding turns even an empty text into one block, so encrypted data is never empty or uneven
    // in length.
    if (cipher.empty() || cipher.size() % kBlockSize != 0) {
        throw engine::CipherError(
            "decryption failed: the data is not a whole number of 16-byte blocks "
            "(truncated or not encrypted)");
    }
    return RunCipher(false, key, iv, cipher);
}

} // namespace platform

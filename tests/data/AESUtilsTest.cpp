/*
 * Checks password-based encryption through exact derived bytes, round trips and failures.
 * GenerateKeyIV turns a password into a key and a vector, while Encrypt and Decrypt take just the
 * password, so both sides must arrive at the same pair. The cipher is a process-wide service: the
 * fixture installs an OpenSSL one before a test and removes it afterwards, and the last test runs
 * without one.
 */
#include "data/AESUtils.h"

#include "engine/Resources.h"
#include "platform/OpenSslCipher.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>
#include <string>

using engine::Bytes;
using testing_support::FromHex;
using testing_support::FromText;
using vm::AESUtils;

namespace {

// Tests use their own password, never the build's.
const std::string kPassword = "test-only-0000-pass";

class AESUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    }
    // Services and resources outlive the fixture object, so a cipher or an in-memory resource left
    // here would reach later tests.
    void TearDown() override {
        engine::Services::Reset();
        engine::Resources::ClearMemory();
    }
};

} // namespace

TEST_F(AESUtilsTest, AFixedPasswordGivesAFixedKeyAndVector) {
    // salt = MD5(password); PBKDF2-HMAC-SHA1, 1000 iterations, 48 bytes: key 32, vector 16.
    auto [key, iv] = AESUtils::GenerateKeyIV(kPassword);
    EXPECT_EQ(key, FromHex("14a8aa5f1a34fa8f42abc3c2b562f64f6902f2d5651d7d8f09407e39ffd9bcd3"));
    EXPECT_EQ(iv, FromHex("c3ba26645c0afb9b51b3da0f1b172f01"));
    auto again = AESUtils::GenerateKeyIV(kPassword);
    EXPECT_EQ(again.first, key);
    EXPECT_EQ(again.second, iv);
}

TEST_F(AESUtilsTest, EncryptThenDecryptGivesTheInputBack) {
    // The 16-character input is the padding edge: it already fills a block, so it grows to 32
    // bytes.
    const std::string inputs[] = {"", "a", "exactly 16 bytes",
                                  "{\"Skill\":[{\"NameCn\":\"裂颅斩\"}]}", std::string(1000, 'x')};
    for (const std::string& input : inputs) {
        Bytes cipher = AESUtils::Encrypt(FromText(input), kPassword);
        EXPECT_EQ(cipher.size() % 16, 0u);
        EXPECT_GT(cipher.size(), input.size()) << "PKCS#7 always pads, an empty input to one block";
        EXPECT_EQ(AESUtils::Decrypt(cipher, kPassword), FromText(input));
    }
}

TEST_F(AESUtilsTest, AWrongPasswordOrDamagedDataFailsClearly) {
    Bytes cipher = AESUtils::Encrypt(FromText("{\"Exp\":[100,300,600]}"), kPassword);

    try {
        AESUtils::Decrypt(cipher, "another-test-password");
        FAIL() << "decrypted";
    } catch (const engine::CipherError& e) {
        EXPECT_NE(std::string(e.what()).find("wrong password"), std::string::npos) << e.what();
    }

    Bytes truncated(cipher.begin(), cipher.end() - 5);
    try {
        AESUtils::Decrypt(truncated, kPassword);
        FAIL() << "decrypted";
    } catch (const engine::CipherError& e) {
        EXPECT_NE(std::string(e.what()).find("16-byte blocks"), std::string::npos) << e.what();
    }

    // The 21-byte text pads to 32 bytes, so 16 remain and the length check passes. The text's
    // first block ends in a comma, byte 44, which cannot be PKCS#7 padding for 16-byte blocks.
    Bytes lastBlockLost(cipher.begin(), cipher.end() - 16);
    EXPECT_THROW(AESUtils::Decrypt(lastBlockLost, kPassword), engine::CipherError);
    EXPECT_THROW(AESUtils::Decrypt(Bytes{}, kPassword), engine::CipherError);
}

TEST_F(AESUtilsTest, DecryptsAResourceToText) {
    Bytes cipher = AESUtils::Encrypt(FromText("{\"Exp\":[1]}"), kPassword);
    // Building the string from iterators keeps zero bytes, which cipher data may contain.
    engine::Resources::AddText("Data/database", std::string(cipher.begin(), cipher.end()));
    EXPECT_EQ(AESUtils::Decrypt("Data/database", kPassword), "{\"Exp\":[1]}");
    EXPECT_THROW(AESUtils::Decrypt("Data/nothing-here", kPassword), std::runtime_error);
}

TEST(AESUtilsWithoutCipher, FailsWhenThePlatformHasNoCipher) {
    // Clears the service explicitly, because this test has no fixture to do it.
    engine::Services::Reset();
    EXPECT_THROW(AESUtils::GenerateKeyIV(kPassword), engine::CipherError);
}

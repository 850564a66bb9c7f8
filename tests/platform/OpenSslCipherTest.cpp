/*
 * Checks the cipher's MD5, PBKDF2 and AES-256-CBC results against known values, and that unusable
 * input ends in engine::CipherError.
 */
#include "platform/OpenSslCipher.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>
#include <string>

using engine::Bytes;
using testing_support::FromHex;
using testing_support::FromText;

TEST(OpenSslCipher, Md5MatchesKnownDigests) {
    platform::OpenSslCipher cipher;
    EXPECT_EQ(cipher.Md5({}), FromHex("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(cipher.Md5(FromText("abc")), FromHex("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(OpenSslCipher, Pbkdf2MatchesThePublishedVectors) {
    platform::OpenSslCipher cipher;
    EXPECT_EQ(cipher.Pbkdf2HmacSha1("password", FromText("salt"), 1, 20),
              FromHex("0c60c80f961f0e71f3a9b524af6012062fe037a6"));
    EXPECT_EQ(cipher.Pbkdf2HmacSha1("password", FromText("salt"), 2, 20),
              FromHex("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"));
    // Zero iterations must throw and not return a key.
    EXPECT_THROW(cipher.Pbkdf2HmacSha1("password", FromText("salt"), 0, 20), engine::CipherError);
}

TEST(OpenSslCipher, AesCbcMatchesThePublishedVectorAndPads) {
    platform::OpenSslCipher cipher;
    Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    Bytes encrypted = cipher.Aes256CbcEncrypt(key, iv, plain);
    // The 16-byte text already fills a block, yet padding is still added so that decryption has
    // some to remove: 16 + 16 = 32. The known vector covers the first block alone, hence the
    // comparison of 16 bytes below.
    ASSERT_EQ(encrypted.size(), 32u) << "a whole block gains a block of padding";
    EXPECT_EQ(Bytes(encrypted.begin(), encrypted.begin() + 16),
              FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
    EXPECT_EQ(cipher.Aes256CbcDecrypt(key, iv, encrypted), plain);
}

TEST(OpenSslCipher, RefusesKeysAndDataOfTheWrongSize) {
    platform::OpenSslCipher cipher;
    Bytes key(32, 1);
    Bytes iv(16, 2);
    EXPECT_THROW(cipher.Aes256CbcEncrypt(Bytes(16, 1), iv, {}), engine::CipherError);
    EXPECT_THROW(cipher.Aes256CbcEncrypt(key, Bytes(8, 1), {}), engine::CipherError);
    // CBC data comes in whole 16-byte blocks, and 17 bytes are not a multiple of that.
    EXPECT_THROW(cipher.Aes256CbcDecrypt(key, iv, Bytes(17, 0)), engine::CipherError);
    Bytes good = cipher.Aes256CbcEncrypt(key, iv, FromText("bad padding follows"));
    // The 19-byte text is padded with 13 bytes to 32. Changing one byte of the last encrypted
    // block garbles that whole block on decryption, so its padding no longer checks out.
    good.back() ^= 0x5a;
    EXPECT_THROW(cipher.Aes256CbcDecrypt(key, iv, good), engine::CipherError);
}

#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

// The functions of OpenSSL's libcrypto the value cipher uses, loaded when first asked for:
// most runs of the programs never encipher or decipher a value, and loading the library costs
// about a millisecond at every start. Any thread.
struct CryptoLibrary
{
    // Nothing when the library or one of its functions is missing.
    static const CryptoLibrary* get();

    decltype(&RAND_bytes) randomBytes = nullptr;
    decltype(&EVP_CIPHER_CTX_new) contextNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) contextFree = nullptr;
    decltype(&EVP_CIPHER_CTX_ctrl) contextControl = nullptr;
    decltype(&EVP_aes_256_gcm) aes256Gcm = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
};

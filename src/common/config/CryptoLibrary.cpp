/*
 * Opens the system libcrypto at run time and resolves the random-number and AES-GCM cipher
 * functions into a table of function pointers. The table is built at most once per process and is
 * handed out only when every function resolved.
 */
#include "CryptoLibrary.h"

#include <QLibrary>

#include <openssl/opensslv.h>

#include <optional>

namespace {

std::optional<CryptoLibrary> load()
{
    // Loaded once and kept for the life of the process.
    static QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!library.load())
        return std::nullopt;
    CryptoLibrary c;
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        // A single missing symbol makes the whole table unusable; no partial table is returned.
        complete = complete && function;
    };
    resolve(c.randomBytes, "RAND_bytes");
    resolve(c.contextNew, "EVP_CIPHER_CTX_new");
    resolve(c.contextFree, "EVP_CIPHER_CTX_free");
    resolve(c.contextControl, "EVP_CIPHER_CTX_ctrl");
    resolve(c.aes256Gcm, "EVP_aes_256_gcm");
    resolve(c.encryptInit, "EVP_EncryptInit_ex");
    resolve(c.encryptUpdate, "EVP_EncryptUpdate");
    resolve(c.encryptFinal, "EVP_EncryptFinal_ex");
    resolve(c.decryptInit, "EVP_DecryptInit_ex");
    resolve(c.decryptUpdate, "EVP_DecryptUpdate");
    resolve(c.decryptFinal, "EVP_DecryptFinal_ex");
    if (!complete)
        return std::nullopt;
    return c;
}

} // namespace

const CryptoLibrary* CryptoLibrary::get()
{
    // Initialised once, and thread-safely, by the first caller. A failed load is remembered too,
    // so later calls return nullptr without trying again.
    static const std::optional<CryptoLibrary> library = load();
    return library ? &*library : nullptr;
}

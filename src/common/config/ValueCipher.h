#pragma once

#include <QString>

// Enciphered configuration values ("{Cipher|" + hex of nonce, AES-256-GCM ciphertext and tag +
// "}") and the settings-lock digest. The key is derived from material compiled into both
// programs, so either can read what the other wrote. Thread-safe; never throws.
class ValueCipher
{
public:
    // Enciphers text (or the inner text of "{Plain|...}"); an enciphered value is returned as it
    // is, an empty text gives an empty result, and a crypto failure returns the plaintext.
    static QString encipher(const QString& text);
    // The plaintext of "{Cipher|...}" or "{Plain|...}"; any other text, and a value that fails
    // to decode or authenticate, is returned unchanged.
    static QString decipher(const QString& value);
    // Upper-case hex MD5 of the password's UTF-8 bytes: 32 characters.
    static QString lockDigest(const QString& password);

    static bool isEnciphered(const QString& value);
    static bool isPlain(const QString& value);
};

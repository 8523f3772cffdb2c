/*
 * Enciphers stored values into the form "{Cipher|HEX}" with AES-256-GCM through CryptoLibrary, and
 * accepts values kept in clear as "{Plain|text}". encipher encodes the text with
 * LineFile::encodeText and seals it with a fresh random nonce and the derived key. It then writes
 * nonce, ciphertext and tag as uppercase hex. decipher reverses this and returns its input
 * unchanged whenever the form, the hex, the tag or the length fails to check. The key is derived
 * once from kKeyMaterial and then cached. lockDigest is separate from the cipher: it gives an
 * uppercase hex MD5 of a password, used for comparison.
 */
#include "ValueCipher.h"

#include "CryptoLibrary.h"
#include "LineFile.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <array>
#include <memory>
#include <optional>

namespace {

// A sealed value is 28 bytes longer than its plaintext.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QString kCipherOpen = QStringLiteral("{Cipher|");
const QString kPlainOpen = QStringLiteral("{Plain|");

// Key material shared by both programs. Each of the first 64 bytes, read as an offset, is at most
// 224, so every 32-byte window it names lies inside the table.
constexpr std::array<unsigned char, 256> kKeyMaterial = {
    0x43, 0x40, 0x0A, 0x1A, 0x87, 0x5E, 0x7C, 0x1B, 0x49, 0x3F, 0x71, 0x78, 0x83, 0x95, 0x9A, 0x0F,
    0x0E, 0x4D, 0x31, 0xBA, 0x5D, 0x09, 0x6E, 0x13, 0x8E, 0xD6, 0x07, 0x86, 0x7E, 0xDF, 0x35, 0x34,
    0x8B, 0x3C, 0x5B, 0x42, 0x37, 0x90, 0x10, 0xE0, 0x29, 0x65, 0xD7, 0xC5, 0x51, 0x1A, 0x4F, 0x8A,
    0x57, 0x87, 0x4D, 0xA0, 0x7D, 0x08, 0x5C, 0x09, 0x34, 0x83, 0x61, 0x38, 0x0A, 0x84, 0x47, 0xD0,
    0x0D, 0xF2, 0xDB, 0xCB, 0x4F, 0xF3, 0xF1, 0x89, 0x2A, 0xB0, 0x33, 0x0F, 0x94, 0x35, 0x8A, 0x10,
    0x56, 0xCE, 0x3D, 0x05, 0x2D, 0x5D, 0x8C, 0xCA, 0xEC, 0x43, 0xAD, 0x32, 0x88, 0xFD, 0xC6, 0xC6,
    0x13, 0xDE, 0x99, 0xDD, 0x2C, 0xBF, 0x9B, 0x85, 0x48, 0x9C, 0x2E, 0xD8, 0xB8, 0xEF, 0x12, 0x70,
    0x50, 0xD8, 0x30, 0x3B, 0xE0, 0x86, 0xAB, 0xA5, 0xA1, 0x51, 0x53, 0x90, 0xC4, 0xB7, 0xB0, 0x63,
    0x68, 0x97, 0xF7, 0xF5, 0x62, 0xCE, 0xA7, 0x1F, 0xB2, 0xB2, 0x54, 0x47, 0xBA, 0x00, 0xD4, 0x4F,
    0xC3, 0x2E, 0xFE, 0x90, 0x4D, 0x74, 0xC4, 0x8D, 0x0C, 0x10, 0x8B, 0x84, 0x64, 0x29, 0x0A, 0x55,
    0x97, 0x10, 0x8E, 0xF6, 0xD3, 0xEC, 0x2E, 0x80, 0x1F, 0xD1, 0x71, 0x5C, 0xB9, 0x2A, 0x3F, 0x26,
    0x15, 0x29, 0x90, 0xC6, 0xAD, 0x01, 0x2C, 0x7A, 0xA8, 0x55, 0x05, 0x4E, 0xBF, 0x67, 0x80, 0xED,
    0x34, 0x55, 0x7E, 0xD7, 0x7F, 0x9D, 0x9E, 0xFB, 0xBA, 0xED, 0x1E, 0x8A, 0xDD, 0x5A, 0xEA, 0x33,
    0xD6, 0xD9, 0xE1, 0x18, 0x60, 0xF2, 0x5B, 0x38, 0xCE, 0x62, 0xD2, 0x21, 0x24, 0x1E, 0x79, 0x67,
    0x5B, 0x85, 0xB3, 0xAD, 0xC5, 0xAC, 0x7B, 0xAF, 0xB5, 0x2C, 0x92, 0x2A, 0xE3, 0xEA, 0x8A, 0x97,
    0xA6, 0x4D, 0x6F, 0x1C, 0x29, 0x05, 0x78, 0x45, 0xB9, 0x14, 0xAE, 0x61, 0x0C, 0x69, 0x0A, 0x08,
};

// This is checked at compile time so that deriveKey's reads at offset + i, at most 224 + 31 = 255,
// stay inside the 256-byte table.
constexpr bool offsetsFit()
{
    for (std::size_t r = 0; r < 64; ++r) {
        if (kKeyMaterial[r] > 224)
            return false;
    }
    return true;
}
static_assert(offsetsFit());

std::array<unsigned char, 32> deriveKey()
{
    std::array<unsigned char, 32> key{};
    // Each of the first 64 bytes names the start of a 32-byte window, and the key is the XOR of
    // those 64 windows.
    for (std::size_t r = 0; r < 64; ++r) {
        const std::size_t offset = kKeyMaterial[r];
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] ^= kKeyMaterial[offset + i];
    }
    return key;
}

const std::array<unsigned char, 32>& valueKey()
{
    // A function-local static is initialised once, on first use, even when several threads call
    // this at the same time.
    static const std::array<unsigned char, 32> key = deriveKey();
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext(const CryptoLibrary& c)
{
    return CipherContext(c.contextNew(), c.contextFree);
}

// nonce || ciphertext || tag, or nothing when the crypto library fails.
std::optional<QByteArray> seal(const QByteArray& plain)
{
    // A 10-byte plaintext gives 38 bytes: the nonce at 0 to 11, the ciphertext at 12 to 21 and the
    // tag at 22 to 37.
    QByteArray out(kNonceBytes + plain.size() + kTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + plain.size();
    const CryptoLibrary* c = CryptoLibrary::get();
    // If the library is missing or random bytes cannot be drawn, nothing is returned, and encipher
    // keeps the plain text.
    if (!c || c->randomBytes(nonce, kNonceBytes) != 1)
        return std::nullopt;
    const CipherContext ctx = newContext(*c);
    int length = 0;
    int tail = 0;
    // The first init selects the cipher, the nonce length is set next, and the second init
    // supplies the key and nonce; the length must be known before the nonce is given.
    if (!ctx || c->encryptInit(ctx.get(), c->aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        c->contextControl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        c->encryptInit(ctx.get(), nullptr, nullptr, valueKey().data(), nonce) != 1 ||
        c->encryptUpdate(ctx.get(), cipher, &length,
                         reinterpret_cast<const unsigned char*>(plain.constData()),
                         int(plain.size())) != 1 ||
        c->encryptFinal(ctx.get(), cipher + length, &tail) != 1 ||
        c->contextControl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1)
        return std::nullopt;
    return out;
}

// The authenticated plaintext, or nothing when the value was altered or is malformed.
std::optional<QByteArray> unseal(QByteArray sealed)
{
    // Anything shorter than 28 bytes cannot hold both a nonce and a tag.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    const int cipherBytes = int(sealed.size()) - kNonceBytes - kTagBytes;
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + cipherBytes;
    QByteArray plain(cipherBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const CryptoLibrary* c = CryptoLibrary::get();
    if (!c)
        return std::nullopt;
    const CipherContext ctx = newContext(*c);
    int length = 0;
    int tail = 0;
    // The expected tag is set before decryptFinal, which checks it; an altered nonce, ciphertext
    // or tag makes the final step fail, and nothing is returned.
    if (!ctx || c->decryptInit(ctx.get(), c->aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        c->contextControl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        c->decryptInit(ctx.get(), nullptr, nullptr, valueKey().data(), nonce) != 1 ||
        c->decryptUpdate(ctx.get(), out, &length, cipher, cipherBytes) != 1 ||
        c->contextControl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1 ||
        c->decryptFinal(ctx.get(), out + length, &tail) != 1)
        return std::nullopt;
    return plain;
}

bool isHex(QStringView text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    // Two hex digits make one byte, so an odd count is rejected. An empty text passes here, but
    // unseal then rejects it as too short.
    return text.size() % 2 == 0;
}

QString inner(const QString& value, const QString& open)
{
    // Drops both the opening and the closing brace: "{Plain|abc}" gives "abc".
    return value.sliced(open.size(), value.size() - open.size() - 1);
}

} // namespace

bool ValueCipher::isEnciphered(const QString& value)
{
    // 9 is the length of "{Cipher|" plus "}", so "{Cipher|}" is the shortest accepted; isPlain
    // uses 8 for "{Plain|}".
    return value.size() >= 9 && value.startsWith(kCipherOpen) && value.endsWith(u'}');
}

bool ValueCipher::isPlain(const QString& value)
{
    return value.size() >= 8 && value.startsWith(kPlainOpen) && value.endsWith(u'}');
}

QString ValueCipher::encipher(const QString& text)
{
    // An enciphered value passes through unchanged, so enciphering twice never wraps it twice.
    if (isEnciphered(text))
        return text;
    const QString plain = isPlain(text) ? inner(text, kPlainOpen) : text;
    // An empty text, or "{Plain|}", gives an empty result and never a cipher form.
    if (plain.isEmpty())
        return {};
    const auto sealed = seal(LineFile::encodeText(plain));
    // If sealing fails, the text is returned unwrapped rather than lost.
    if (!sealed)
        return plain;
    // A 10-byte payload seals to 38 bytes, which is 76 hex digits, or 85 characters with the
    // wrapper.
    return kCipherOpen + QString::fromLatin1(sealed->toHex().toUpper()) + u'}';
}

QString ValueCipher::decipher(const QString& value)
{
    if (isPlain(value))
        return inner(value, kPlainOpen);
    if (!isEnciphered(value))
        return value;
    const QString hex = inner(value, kCipherOpen);
    if (!isHex(hex))
        return value;
    const auto plain = unseal(QByteArray::fromHex(hex.toLatin1()));
    // A failed tag or a plaintext of odd length returns the stored value as it was.
    if (!plain || plain->size() % 2 != 0)
        return value;
    return LineFile::decodeText(*plain);
}

QString ValueCipher::lockDigest(const QString& password)
{
    // The digest is 32 uppercase hex digits over the UTF-8 bytes; SampleRateLock compares these
    // strings directly.
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

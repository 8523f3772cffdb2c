/*
 * Tests ValueCipher, which turns stored setting values into a braced "{Cipher|hex}" form and back,
 * and derives an upper-hex MD5 digest for lock passwords. Each encipher call uses a fresh nonce,
 * so equal inputs give different outputs that both decipher to the original. Decipher returns
 * unchanged any cipher text it cannot parse or authenticate. It unwraps "{Plain|...}" values and
 * passes bare text through.
 */
#include "ValueCipher.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(ValueCipher, EnciphersWithAFreshNonceEachTime)
{
    const QString text = QStringLiteral("Lomb7316 密码");
    const QString a = ValueCipher::encipher(text);
    const QString b = ValueCipher::encipher(text);
    EXPECT_NE(a, b);
    // nonce (12) + two bytes per character + tag (16), two hex digits per byte
    const QRegularExpression form(QStringLiteral("^\\{Cipher\\|[0-9A-F]+\\}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // The text has 11 characters, or 22 UTF-16 bytes. With the 9 characters of "{Cipher|" and "}",
    // the length is 9 + 2*(12+22+16) = 109.
    EXPECT_EQ(a.size(), 9 + 2 * (12 + 2 * text.size() + 16));
    // The first 32 characters are "{Cipher|" plus the 24 hex digits of the nonce, which differ
    // between calls.
    EXPECT_NE(a.left(8 + 24), b.left(8 + 24));
    EXPECT_EQ(ValueCipher::decipher(a), text);
    EXPECT_EQ(ValueCipher::decipher(b), text);
    // Text that is already enciphered comes back as is rather than being wrapped twice.
    EXPECT_EQ(ValueCipher::encipher(a), a);
}

TEST(ValueCipher, PlainAndOtherForms)
{
    // A plain-form input is unwrapped before enciphering, so the round trip yields its inner text.
    EXPECT_EQ(ValueCipher::decipher(ValueCipher::encipher("{Plain|abc}")), "abc");
    EXPECT_EQ(ValueCipher::decipher("{Plain|abc}"), "abc");
    EXPECT_EQ(ValueCipher::decipher("{Plain|}"), "");
    EXPECT_EQ(ValueCipher::decipher("bare text"), "bare text");
    // Empty text, and a plain form holding nothing, both encipher to an empty string.
    EXPECT_EQ(ValueCipher::encipher(""), "");
    EXPECT_EQ(ValueCipher::encipher("{Plain|}"), "");
}

TEST(ValueCipher, DamagedValuesComeBackUnchanged)
{
    QString value = ValueCipher::encipher("secret");
    QString altered = value;
    const qsizetype last = altered.size() - 2;
    // Flips one hex digit of the last byte, which lies in the tag, so authentication must fail.
    altered[last] = altered[last] == u'0' ? u'1' : u'0';
    // Each form fails differently: an altered tag, no payload, an odd digit count, non-hex digits,
    // and 56 zero digits, which is 28 bytes, the size of a nonce and tag with no text.
    const QString damaged[] = {
        altered,
        QStringLiteral("{Cipher|}"),
        QStringLiteral("{Cipher|ABC}"),
        QStringLiteral("{Cipher|ZZ}"),
        QStringLiteral("{Cipher|") + QString(56, u'0') + u'}',
    };
    for (const QString& d : damaged) {
        SCOPED_TRACE(d.toStdString());
        EXPECT_EQ(ValueCipher::decipher(d), d);
    }
}

TEST(ValueCipher, LockDigestIsUpperHexMd5OfUtf8)
{
    // The expected values are MD5 digests written in upper-case hex.
    EXPECT_EQ(ValueCipher::lockDigest("a"), "0CC175B9C0F1B6A831C399E269772661");
    EXPECT_EQ(ValueCipher::lockDigest("password"), "5F9706BFAF87B74CDA08AE7B830DC6D0");
    // Every byte of a multi-byte password counts.
    EXPECT_EQ(ValueCipher::lockDigest(QStringLiteral("密")), "4456BE84DB3F499B6EB24563922BBC92");
    EXPECT_NE(ValueCipher::lockDigest(QStringLiteral("密码")),
              ValueCipher::lockDigest(QStringLiteral("密")));
}

/*
 * Tests WebJson's body builder, parser and typed member readers, and CVenderCorpus::encodeCode.
 * Body writes members compactly as UTF-8 in the order they were added. parse turns any body that
 * is not well-formed JSON into a null document. The readers return a value only when the member
 * exists with exactly the asked type.
 */
#include "VenderCorpus.h"
#include "WebJson.h"

#include <gtest/gtest.h>

TEST(WebJson, BodyIsCompactUtf8InAddedOrder)
{
    const QByteArray text = WebJson::Body()
                                .add("z", QStringLiteral("引号\"\\\n"))
                                .add("a", -2147483647 - 1)
                                .add("m", QString())
                                .text();
    EXPECT_EQ(text,
              QStringLiteral("{\"z\":\"引号\\\"\\\\\\n\",\"a\":-2147483648,\"m\":\"\"}").toUtf8());
}

TEST(WebJson, MembersExistOnlyWithTheirType)
{
    const rapidjson::Document doc = WebJson::parse(
        R"({"o":{},"a":[],"i":5,"big":4294967296,"f":1.5,"s":"x","t":true,"n":null})");
    EXPECT_TRUE(WebJson::object(doc, "o"));
    EXPECT_FALSE(WebJson::object(doc, "a"));
    EXPECT_TRUE(WebJson::array(doc, "a"));
    EXPECT_EQ(WebJson::integer(doc, "i"), 5);
    // 4294967296 is 2^32, which is beyond int, so the reader gives nullopt instead of a truncated
    // value.
    EXPECT_EQ(WebJson::integer(doc, "big"), std::nullopt);
    // 1.5 is a double, and a double is not read as an integer.
    EXPECT_EQ(WebJson::integer(doc, "f"), std::nullopt);
    EXPECT_EQ(WebJson::integer(doc, "s"), std::nullopt);
    EXPECT_EQ(WebJson::string(doc, "s"), QStringLiteral("x"));
    EXPECT_EQ(WebJson::string(doc, "i"), std::nullopt);
    EXPECT_TRUE(WebJson::isTrue(doc, "t"));
    EXPECT_FALSE(WebJson::isTrue(doc, "s"));
    EXPECT_TRUE(WebJson::has(doc, "n"));
    EXPECT_FALSE(WebJson::has(doc, "missing"));
}

TEST(WebJson, WhatIsNotJsonParsesToNull)
{
    for (const QByteArray& body :
         {QByteArray("<html></html>"), QByteArray("{\"a\":1"), QByteArray("{\"s\":\"\xC3\"}"),
          QByteArray(), QByteArray(100000, '[')}) {
        const rapidjson::Document doc = WebJson::parse(body);
        EXPECT_TRUE(doc.IsNull());
        EXPECT_FALSE(WebJson::has(doc, "a"));
    }
    // A top level that is not an object has no members.
    EXPECT_FALSE(WebJson::has(WebJson::parse("[{\"a\":1}]"), "a"));
}

TEST(VenderCorpusCode, PercentEncodesAllButTheKeptCharacters)
{
    // Letters, digits and :/.?_-=& stay as they are. The space becomes %20, 中 becomes its three
    // UTF-8 bytes, and % itself becomes %25.
    EXPECT_EQ(CVenderCorpus::encodeCode(QStringLiteral("aZ9:/.?_-=& b中%")),
              u"aZ9:/.?_-=&%20b%E4%B8%AD%25");
}

TEST(WebJson, MultiByteSequenceCutAtTheEndIsRejectedWithinTheBody)
{
    // A lead byte of four at the very end: the parser must not read past the body.
    EXPECT_TRUE(WebJson::parse(QByteArray("{\"r\xF3", 4)).IsNull());
    // The 8 bytes end after the first two of the three UTF-8 bytes of 中.
    EXPECT_TRUE(WebJson::parse(QByteArray("{\"a\":\"\xE4\xB8", 8)).IsNull());
}

#pragma once

#include <QByteArray>
#include <QString>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>

// JSON as the web calls use it. A request body is written compactly as UTF-8 with its members in
// the order they are added. A response member "exists" only when it has the expected type; any
// other type counts as missing. Not valid JSON (or not UTF-8) parses to a null document, where
// every lookup misses. Any thread.
class WebJson
{
public:
    class Body
    {
    public:
        Body();
        Body& add(const char* name, const QString& text);
        Body& add(const char* name, int number);
        // The finished object.
        QByteArray text();

    private:
        rapidjson::StringBuffer m_buffer;
        rapidjson::Writer<rapidjson::StringBuffer> m_writer;
    };

    static rapidjson::Document parse(const QByteArray& body);

    static bool has(const rapidjson::Value& value, const char* name);
    static const rapidjson::Value* object(const rapidjson::Value& value, const char* name);
    static const rapidjson::Value* array(const rapidjson::Value& value, const char* name);
    static std::optional<int> integer(const rapidjson::Value& value, const char* name);
    static std::optional<QString> string(const rapidjson::Value& value, const char* name);
    // The member is the literal true.
    static bool isTrue(const rapidjson::Value& value, const char* name);
};

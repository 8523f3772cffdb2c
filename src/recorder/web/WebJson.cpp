/*
 * Builds request bodies with a rapidjson writer and reads reply members through one lookup that
 * misses on anything not an object, so the typed accessors check the kind of a value before
 * reading it.
 */
#include "WebJson.h"

namespace {

const rapidjson::Value* member(const rapidjson::Value& value, const char* name)
{
    // A null document or a non-object value, such as an array entry that is a number, yields no
    // member.
    if (!value.IsObject())
        return nullptr;
    const auto it = value.FindMember(name);
    return it == value.MemberEnd() ? nullptr : &it->value;
}

} // namespace

WebJson::Body::Body() : m_writer(m_buffer)
{
    // The object is opened at construction, so every add writes a member inside it.
    m_writer.StartObject();
}

WebJson::Body& WebJson::Body::add(const char* name, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    m_writer.Key(name);
    m_writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    return *this;
}

WebJson::Body& WebJson::Body::add(const char* name, int number)
{
    m_writer.Key(name);
    m_writer.Int(number);
    return *this;
}

QByteArray WebJson::Body::text()
{
    // The object is closed only once, so a second call returns the same text.
    if (!m_writer.IsComplete())
        m_writer.EndObject();
    return QByteArray(m_buffer.GetString(), qsizetype(m_buffer.GetSize()));
}

rapidjson::Document WebJson::parse(const QByteArray& body)
{
    rapidjson::Document document;
    // Parsed by length: the string-stream form reads past the terminator when a multi-byte
    // sequence is cut short at the end. Iterative: deep nesting cannot exhaust the stack.
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
        body.constData(), size_t(body.size()));
    if (document.HasParseError())
        document.SetNull();
    return document;
}

bool WebJson::has(const rapidjson::Value& value, const char* name)
{
    // Unlike the typed lookups, a member of any type, null included, counts here.
    return member(value, name) != nullptr;
}

const rapidjson::Value* WebJson::object(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* m = member(value, name);
    return m && m->IsObject() ? m : nullptr;
}

const rapidjson::Value* WebJson::array(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* m = member(value, name);
    return m && m->IsArray() ? m : nullptr;
}

std::optional<int> WebJson::integer(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* m = member(value, name);
    // IsInt is false for doubles such as 1.0 and for integers outside int's range, so those count
    // as missing.
    if (!m || !m->IsInt())
        return std::nullopt;
    return m->GetInt();
}

std::optional<QString> WebJson::string(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* m = member(value, name);
    if (!m || !m->IsString())
        return std::nullopt;
    // Converted by stored length, so a string holding a zero byte keeps what follows it.
    return QString::fromUtf8(m->GetString(), qsizetype(m->GetStringLength()));
}

bool WebJson::isTrue(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* m = member(value, name);
    return m && m->IsTrue();
}

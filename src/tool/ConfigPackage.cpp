/*
 * Reads and writes configuration packages as XML: a qvconf root with a name, holding conf elements
 * that each have a key, an optional text and item elements with attributes. parse skips a leading
 * mark, refuses oversized input, and runs prescan to bound depth and node count before rapidxml
 * sees the bytes. It then parses a NUL-terminated copy and collects each named conf element into
 * an Entry. print builds the same shape with Printer in rapidxml's pool and writes it with the
 * mark and CR LF line ends. readFile limits the file size and hands the bytes to parse.
 */
#include "ConfigPackage.h"

#include "PrintfText.h"
#include "RegularFile.h"

#include <QFile>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;

// The mark that print always puts first and parse removes before anything else; readFile allows it
// beyond kMaxBytes.
const QByteArray kMark("\xEF\xBB\xBF");

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Counts elements, attributes and text sections and measures the nesting the way rapidxml will
// meet them, so that a package that would recurse too deep or allocate too much is refused
// before rapidxml sees it. Where the two could disagree the document is malformed and rapidxml
// stops at the same place; counting errs towards refusing.
QString prescan(QByteArrayView b)
{
    // Scans once: comments, processing instructions and declarations are skipped. Each CDATA
    // section, opening tag and "=" inside a tag counts as a node. Opening tags raise the depth,
    // and closing or self-closing ones lower it. Example: <a x="1"><b/></a> counts 3 nodes with a
    // maximum depth of 2.
    const qsizetype n = b.size();
    const auto startsWith = [&](qsizetype at, const char* s) {
        return b.sliced(at).startsWith(QByteArrayView(s));
    };
    const auto skipPast = [&](qsizetype from, const char* end) {
        const qsizetype at = b.indexOf(QByteArrayView(end), from);
        return at < 0 ? n : at + qsizetype(std::strlen(end));
    };
    int depth = 0;
    qsizetype nodes = 0;
    qsizetype i = 0;
    while (i < n) {
        if (b[i] != '<') {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            ++nodes;
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else if (startsWith(i, "<!DOCTYPE") && i + 9 < n && isXmlSpace(b[i + 9])) {
            // rapidxml skips the document type declaration, internal subset included.
            qsizetype j = i + 9;
            int brackets = 0;
            // Brackets are counted, so a ">" inside the internal subset does not end the
            // declaration.
            for (; j < n && (b[j] != '>' || brackets > 0); ++j) {
                if (b[j] == '[')
                    ++brackets;
                else if (b[j] == ']' && brackets > 0)
                    --brackets;
            }
            i = j + 1;
        } else if (startsWith(i, "<!")) {
            i = skipPast(i + 2, ">");
        } else if (startsWith(i, "</")) {
            // Closing tags are not matched against opening ones; only the running depth matters.
            --depth;
            i = skipPast(i + 2, ">");
        } else {
            ++nodes;
            if (++depth > ConfigPackage::kMaxDepth)
                return PrintfText::format("The package nests deeper than %d levels.",
                                          ConfigPackage::kMaxDepth) +
                       QStringLiteral("[配置包嵌套层数过多]");
            qsizetype j = i + 1;
            for (; j < n && b[j] != '>'; ++j) {
                if (b[j] == '"' || b[j] == '\'') {
                    // A quoted value is skipped whole, so "=" or ">" inside it is neither counted
                    // nor taken as the end of the tag. An unclosed quote runs to the end of the
                    // input.
                    const qsizetype close = b.indexOf(b[j], j + 1);
                    j = close < 0 ? n - 1 : close;
                } else if (b[j] == '=') {
                    ++nodes;
                }
            }
            // "/>" closes the element it opened, undoing its depth.
            if (j < n && b[j - 1] == '/')
                --depth;
            i = j + 1;
        }
        if (nodes > ConfigPackage::kMaxNodes)
            return PrintfText::format("The package has more than %lld elements and attributes.",
                                      qlonglong(ConfigPackage::kMaxNodes)) +
                   QStringLiteral("[配置包元素过多]");
    }
    return {};
}

// rapidxml strings are passed with explicit sizes, so the text ends at the given length.
QString text(const char* data, std::size_t size)
{
    return QString::fromUtf8(data, qsizetype(size));
}

QString nameOf(const Node* node)
{
    return text(node->name(), node->name_size());
}

std::optional<QString> attributeOf(const Node* node, const char* name)
{
    const auto* a = node->first_attribute(name);
    if (!a)
        return std::nullopt;
    return text(a->value(), a->value_size());
}

bool isText(const Node* node)
{
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

// The text is taken only when the first child is text or CDATA, and it joins all consecutive text
// children, so the sections that appendText split are read back as one. Only element children
// named item become items, with their attributes in document order, duplicates included.
ConfigPackage::Entry entryOf(const Node* conf, QString key)
{
    ConfigPackage::Entry entry{std::move(key), {}, std::nullopt};
    const Node* child = conf->first_node();
    if (child && isText(child)) {
        QString joined;
        for (; child && isText(child); child = child->next_sibling())
            joined += text(child->value(), child->value_size());
        entry.text = joined;
    }
    for (const Node* item = conf->first_node("item"); item; item = item->next_sibling("item")) {
        if (item->type() != rapidxml::node_element)
            continue;
        ConfigPackage::Item out;
        for (const auto* a = item->first_attribute(); a; a = a->next_attribute())
            out.attributes.append(
                {text(a->name(), a->name_size()), text(a->value(), a->value_size())});
        entry.items.append(std::move(out));
    }
    return entry;
}

// Builds the rapidxml tree of a package; the strings live in the document's pool.
class Printer
{
public:
    // A copy in the document's pool; sizes are passed on, so a NUL inside survives.
    std::pair<const char*, std::size_t> string(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        const auto size = std::size_t(utf8.size());
        // The copy includes QByteArray's terminating NUL; the size passed on excludes it.
        return {m_doc.allocate_string(utf8.constData(), size + 1), size};
    }
    Node* element(const char* name) { return m_doc.allocate_node(rapidxml::node_element, name); }
    void attribute(Node* node, const QString& name, const QString& value)
    {
        const auto [n, nSize] = string(name);
        const auto [v, vSize] = string(value);
        node->append_attribute(m_doc.allocate_attribute(n, v, nSize, vSize));
    }

    // Order of output: declaration, root with its name, then each conf with its name, its text
    // sections and its items.
    QByteArray print(const ConfigPackage& package)
    {
        Node* declaration = m_doc.allocate_node(rapidxml::node_declaration);
        attribute(declaration, QStringLiteral("version"), QStringLiteral("1.0"));
        attribute(declaration, QStringLiteral("encoding"), QStringLiteral("UTF-8"));
        m_doc.append_node(declaration);
        Node* root = element("qvconf");
        attribute(root, QStringLiteral("name"), package.name);
        m_doc.append_node(root);
        for (const ConfigPackage::Entry& entry : package.entries) {
            Node* conf = element("conf");
            attribute(conf, QStringLiteral("name"), entry.key);
            root->append_node(conf);
            if (entry.text)
                appendText(conf, *entry.text);
            for (const ConfigPackage::Item& item : entry.items) {
                Node* node = element("item");
                for (const auto& [name, value] : item.attributes)
                    attribute(node, name, value);
                conf->append_node(node);
            }
        }
        std::string out;
        rapidxml::print(std::back_inserter(out), m_doc);

        // The design's writer opened the file in text mode: every line end becomes CR LF.
        QByteArray bytes = kMark;
        // Reserves about 1/16 more space for the CR characters, plus room for the mark.
        bytes.reserve(qsizetype(out.size() + out.size() / 16 + 3));
        // Every newline gets a CR before it, including newlines inside attribute values and texts.
        for (char c : out) {
            if (c == '\n')
                bytes.append('\r');
            bytes.append(c);
        }
        return bytes;
    }

private:
    // A CDATA section cannot hold "]]>": such a text goes into consecutive sections, which the
    // reader joins again.
    void appendText(Node* conf, const QString& value)
    {
        // Example: "a]]>b" becomes the sections "a]]" and ">b", since each cut falls between "]]"
        // and ">". The do-while means an empty text still yields one empty section, so an empty
        // text is still written.
        QString rest = value;
        do {
            const qsizetype cut = rest.indexOf(QStringLiteral("]]>"));
            const QString part = cut < 0 ? rest : rest.left(cut + 2);
            rest = cut < 0 ? QString() : rest.mid(cut + 2);
            const auto [v, size] = string(part);
            conf->append_node(m_doc.allocate_node(rapidxml::node_cdata, nullptr, v, 0, size));
        } while (!rest.isEmpty());
    }

    Document m_doc;
};

} // namespace

std::optional<QString> ConfigPackage::Item::attribute(QStringView name) const
{
    for (const auto& [n, value] : attributes) {
        if (n == name)
            return value;
    }
    return std::nullopt;
}

QByteArray ConfigPackage::print() const
{
    // rapidxml's document holds a 64 KiB pool inside itself: keep it off the stack.
    return std::make_unique<Printer>()->print(*this);
}

// base keeps error offsets relative to the bytes as given, mark included.
std::optional<ConfigPackage> ConfigPackage::parse(QByteArrayView bytes, QString* error)
{
    qsizetype base = 0;
    if (bytes.startsWith(QByteArrayView(kMark))) {
        base = kMark.size();
        bytes = bytes.sliced(base);
    }
    // The limit applies to the bytes after the mark.
    if (bytes.size() > kMaxBytes) {
        *error = QStringLiteral("The package is larger than 16 MiB.[配置包超过16 MiB]");
        return std::nullopt;
    }
    if (QString refusal = prescan(bytes); !refusal.isEmpty()) {
        *error = refusal;
        return std::nullopt;
    }

    // rapidxml parses in place and needs a writable, NUL-terminated buffer. The tree points into
    // buffer, and every value is copied into a QString before both go out of scope.
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    const auto doc = std::make_unique<Document>();
    // Default flags: no DTD is processed, so no entity other than the five predefined ones and
    // character references is ever expanded, and nothing outside the package is read.
    try {
        doc->parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        *error = PrintfText::format("XML error: %s at offset %lld.", e.what(),
                                    qlonglong(e.where<char>() - buffer.data() + base)) +
                 QStringLiteral("[配置包XML格式错误]");
        return std::nullopt;
    } catch (const std::exception& e) {
        *error =
            PrintfText::format("XML error: %s.", e.what()) + QStringLiteral("[配置包XML格式错误]");
        return std::nullopt;
    }

    // Takes the first top-level element named qvconf, passing over the declaration and any other
    // nodes.
    const Node* root = doc->first_node();
    while (root && (root->type() != rapidxml::node_element || nameOf(root) != u"qvconf"))
        root = root->next_sibling();
    if (!root) {
        *error = QStringLiteral("The package has no qvconf element.[配置包缺少qvconf元素]");
        return std::nullopt;
    }

    ConfigPackage package;
    package.name = attributeOf(root, "name").value_or(QString());
    for (const Node* conf = root->first_node("conf"); conf; conf = conf->next_sibling("conf")) {
        if (conf->type() != rapidxml::node_element)
            continue;
        // A conf without a name attribute is skipped entirely.
        if (std::optional<QString> key = attributeOf(conf, "name"))
            package.entries.append(entryOf(conf, std::move(*key)));
    }
    return package;
}

std::optional<ConfigPackage> ConfigPackage::readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!RegularFile::openForReading(file)) {
        *error = PrintfText::format("Cannot open the package %s.", qUtf8Printable(path)) +
                 QStringLiteral("[无法打开配置包]");
        return std::nullopt;
    }
    // The mark does not count against the limit.
    const qint64 limit = kMaxBytes + kMark.size();
    if (file.size() > limit) {
        *error = QStringLiteral("The package is larger than 16 MiB.[配置包超过16 MiB]");
        return std::nullopt;
    }
    // Reads at most one byte over the limit, so a file that grew after the size check still
    // reaches parse over the limit, and parse refuses it.
    const QByteArray bytes = RegularFile::readAtMost(file, limit + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = PrintfText::format("Cannot read the package %s.", qUtf8Printable(path)) +
                 QStringLiteral("[无法读取配置包]");
        return std::nullopt;
    }
    return parse(bytes, error);
}

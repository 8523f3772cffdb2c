#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One configuration package (.qvconf) as plain data: the setting name and the conf elements in
// document order, each with its item elements or its text. Printed with rapidxml's printer, which
// defines the file's layout (UTF-8 with the mark, the declaration, tab indentation, CR LF), and
// parsed with rapidxml under limits that keep an untrusted package from exhausting the stack or
// memory. A value record; any thread.
struct ConfigPackage
{
    // Bounds a package is refused beyond, before it is parsed.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 32;
    // Elements, attributes and text sections together; a 20,000-entry setting has about 45,000.
    static constexpr qsizetype kMaxNodes = 500000;

    struct Item
    {
        QList<std::pair<QString, QString>> attributes; // in document order
        // The first attribute of that name (case-sensitive), or nothing.
        std::optional<QString> attribute(QStringView name) const;
        bool has(QStringView name) const { return attribute(name).has_value(); }
    };

    struct Entry
    {
        QString key; // the conf element's name attribute
        QList<Item> items;
        // A text block: the text and CDATA sections that lead the element's children, joined;
        // nothing when its first child is no text.
        std::optional<QString> text;
    };

    QString name;
    QList<Entry> entries;

    // The package file: printer layout, every line end CR LF, a text containing "]]>" split
    // over consecutive CDATA sections.
    QByteArray print() const;
    // The package in bytes (mark optional); nothing, with a bilingual reason in error, when it is
    // too large, too deep, has too many nodes, is not well-formed XML (the parser's text and
    // offset), or has no qvconf element. A conf element without a name is skipped.
    static std::optional<ConfigPackage> parse(QByteArrayView bytes, QString* error);
    // Reads and parses a package file; over kMaxBytes it is refused unread.
    static std::optional<ConfigPackage> readFile(const QString& path, QString* error);
};

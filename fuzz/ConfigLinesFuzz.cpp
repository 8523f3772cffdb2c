// Feeds arbitrary bytes through the line-file decoder and every parser of configuration lines.
#include "CQConfigList.h"
#include "LineFile.h"
#include "ListTokenizer.h"
#include "NumberText.h"
#include "SessionLists.h"
#include "ValueCipher.h"

#include <cstddef>
#include <cstdint>

// Each parser's result is discarded; only crashes and sanitizer reports count as failures.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Decoding once and feeding every resulting line to all parsers lets one input reach each of
    // them.
    const QStringList lines =
        LineFile::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& line : lines) {
        // The separators are semicolon and tab.
        ListTokenizer::split(line, u";\t");
        NumberText::toInt(line);
        NumberText::toFloat(line);
        SessionLists::parseSession(line);
        SessionLists::parseSpeaker(line);
        SessionLists::parseSnr(line);
        CQConfigList::parseLine(line);
        ValueCipher::decipher(line);
    }
    return 0;
}

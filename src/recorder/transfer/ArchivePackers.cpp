#include "ArchivePackers.h"

#include "PrintfText.h"

#include <QFileInfo>

CMyFileUploader::Packer ArchivePackers::standard()
{
    return [](const QString&, const QString& archive, QString& error, const std::atomic<bool>&) {
        if (QFileInfo(archive).isFile())
            return true;
        error = PrintfText::format("Session archive not found: %s", qUtf8Printable(archive)) +
                QStringLiteral("[未找到session压缩文件]");
        return false;
    };
}

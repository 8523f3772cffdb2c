#include "ProgramRun.h"
#include "TestHome.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A stored Zip64 entry of SIZE bytes (zeros, then "tail"), left as a hole in the archive, then a
// small entry whose local header lies past 4 GiB: both need the Zip64 fields of the central
// directory. Python's zipfile would write every zero.
const char* const kLargeScript = R"(
import struct, sys, zlib
path, size = sys.argv[1], int(sys.argv[2])
tail = b'tail'
crc, left, chunk = 0, size - len(tail), bytes(1 << 24)
while left:
    k = min(left, len(chunk)); crc = zlib.crc32(chunk[:k], crc); left -= k
crc = zlib.crc32(tail, crc)
small = b'second entry'
entries = [(b'c0/large.wav', size, crc), (b'c0/small.txt', len(small), zlib.crc32(small))]
with open(path, 'wb') as f:
    central = b''
    for name, n, c in entries:
        at = f.tell()
        extra = struct.pack('<HHQQ', 1, 16, n, n)
        f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0x21, c,
                            0xFFFFFFFF, 0xFFFFFFFF, len(name), len(extra)) + name + extra)
        if n == size:
            f.seek(n - len(tail), 1); f.write(tail)
        else:
            f.write(small)
        cextra = struct.pack('<HHQQQ', 1, 24, n, n, at)
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x31e, 45, 0, 0, 0, 0x21, c,
                               0xFFFFFFFF, 0xFFFFFFFF, len(name), len(cextra), 0, 0, 0,
                               0o100644 << 16, 0xFFFFFFFF) + name + cextra
    start = f.tell(); f.write(central); end = f.tell()
    f.write(struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, 2, 2, end - start, start))
    f.write(struct.pack('<IIQI', 0x07064b50, 0, end, 1))
    f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0))
)";

using ZipLargeEntryTest = TempFolderTest;

// Writes 4 GiB through the extractor, most of it as holes: a few seconds, so labelled slow.
TEST_F(ZipLargeEntryTest, EntriesPastFourGibibytesExtractWhole)
{
    constexpr qint64 kSize = (4LL << 30) + 65536;
    const QString archive = file("large.zip");
    const ProgramRun run =
        ProgramRun::of("/usr/bin/python3", {"-c", kLargeScript, archive, QString::number(kSize)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    CZipArchive zip;
    ASSERT_TRUE(zip.open(archive)) << zip.errorText().toStdString();
    ASSERT_TRUE(zip.extractAll(file("out"))) << zip.errorText().toStdString();
    const QString large = file("out/c0/large.wav");
    EXPECT_EQ(QFileInfo(large).size(), kSize);
    QFile f(large);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.seek(kSize - 8));
    EXPECT_EQ(f.readAll(), QByteArray("\0\0\0\0tail", 8));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(large).constData(), &st), 0);
    EXPECT_LT(qint64(st.st_blocks) * 512, 1 << 20) << "zeros left as holes";
    QFile small(file("out/c0/small.txt"));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    EXPECT_EQ(small.readAll(), "second entry");
}

} // namespace

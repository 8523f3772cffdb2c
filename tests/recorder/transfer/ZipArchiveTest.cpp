/*
 * Checks the zip archive class against independent readers and hostile input. Folders are packed
 * in parallel or in one thread, and the result is verified by Python's zipfile and by unzip.
 * Archives are reopened and extracted, while damaged, lying, oversized or path-escaping archives
 * must be refused. Special archives are built by the Python scripts below, run through ProgramRun.
 * Each test works in a temporary folder whose full file list is compared afterwards, so anything a
 * failed call leaves behind shows up as an extra name.
 */
#include "ProgramRun.h"
#include "TestHome.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <zlib.h>

#include <cstdio>
#include <sys/stat.h>

#include <functional>
#include <ostream>

// Readable failures: gtest finds this by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The three scripts below use only Python's standard library, so this interpreter needs nothing
// installed beyond it.
const QString kPython = QStringLiteral("/usr/bin/python3");

// "name crc size" per entry as Python's zipfile reads the archive, after its own full check.
const char* const kListScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad: sys.exit('bad entry ' + bad)
    for i in z.infolist(): print('%s %08x %d' % (i.filename, i.CRC, i.file_size))
)";

// Builds an archive from NAME=TEXT arguments; "@NAME=TARGET" is a symbolic link entry; every
// entry is stored, so that its bytes can be found and changed.
const char* const kMakeScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for arg in sys.argv[2:]:
        name, text = arg.split('=', 1)
        info = zipfile.ZipInfo(name.lstrip('@'))
        if name.startswith('@'):
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        z.writestr(info, text)
)";

// Builds a deflated archive from NAME:zeros|noise:SIZE[:DECLARED] arguments; DECLARED replaces
// the entry's uncompressed size in both its headers (a lying size).
const char* const kBombScript = R"(
import os, struct, sys, zipfile
path, lies = sys.argv[1], {}
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for arg in sys.argv[2:]:
        f = arg.split(':')
        z.writestr(f[0], bytes(int(f[2])) if f[1] == 'zeros' else os.urandom(int(f[2])))
        if len(f) > 3: lies[f[0]] = int(f[3])
data = bytearray(open(path, 'rb').read())
with zipfile.ZipFile(path) as z:
    at = z.start_dir
    for info in z.infolist():
        if info.filename in lies:
            struct.pack_into('<I', data, info.header_offset + 22, lies[info.filename])
            struct.pack_into('<I', data, at + 24, lies[info.filename])
        n, m, k = struct.unpack_from('<HHH', data, at + 28)
        at += 46 + n + m + k
open(path, 'wb').write(data)
)";

bool write(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, so tests can write nested paths such as out/c0/a.wav
    // directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // True only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // A missing file reads as <missing>, never as empty, so it cannot pass for the empty file
    // empty.txt.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Audio-like bytes: a slow wave with noise, so deflate finds some matches but not many.
QByteArray noisy(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i / 64) % 7 * 9 + int(random.bounded(6)));
    return bytes;
}

QString crcLine(const QString& name, const QByteArray& bytes)
{
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    // Same shape as kListScript's output: name, CRC as eight lower-case hex digits, size in
    // decimal, so the two listings compare as strings.
    return QStringLiteral("%1 %2 %3").arg(name).arg(crc, 8, 16, QChar(u'0')).arg(bytes.size());
}

class ZipArchiveTest : public TempFolderTest
{
protected:
    QString session() const { return file(QStringLiteral("SES0001")); }
    // Beside the session folder, outside what is packed.
    QString archive() const { return session() + QStringLiteral(".zip"); }

    // The session's files by entry name, and the files packing leaves out.
    QMap<QString, QByteArray> makeSession()
    {
        // Only these belong in the archive; they include an empty file, a name in UTF-8 and a file
        // two levels down.
        const QMap<QString, QByteArray> files{
            {"c0/V10001AA01.wav", noisy(200'000, 1)},
            {"c0/V10001AA02.wav", noisy(300'000, 2)}, // chunked with the options below
            {"c1/V10001AA01.wav", noisy(70'000, 3)},
            {"c1/sub/label.txt", "SSB: 48000\r\n"},
            {"empty.txt", {}},
            {"c1/语音.txt", "utf-8"},
        };
        for (auto it = files.begin(); it != files.end(); ++it)
            EXPECT_TRUE(write(session() + u'/' + it.key(), it.value()));
        // The lock file, the .part take, the link and the pipe below must all be left out of the
        // archive.
        EXPECT_TRUE(write(session() + "/.session.lock", "4242\n"));
        EXPECT_TRUE(write(session() + "/c0/V10001AA03.wav.part", "unfinished take"));
        EXPECT_TRUE(write(file("outside.txt"), "not in the session"));
        // A link from inside the session to a file outside it.
        EXPECT_TRUE(QFile::link(file("outside.txt"), session() + "/c0/link.wav"));
        // A FIFO: opening it for reading blocks until a writer appears, so packing must skip it
        // rather than read it.
        EXPECT_EQ(::mkfifo(QFile::encodeName(session() + "/c1/pipe").constData(), 0600), 0);
        return files;
    }

    static QStringList listing(const QMap<QString, QByteArray>& files)
    {
        QStringList lines;
        for (auto it = files.begin(); it != files.end(); ++it)
            lines.append(crcLine(it.key(), it.value()));
        // Sorted so entry order does not matter.
        lines.sort();
        return lines;
    }
    static QStringList pythonListing(const QString& path)
    {
        // testzip() reads every entry and checks its CRC; a bad entry makes the script exit
        // non-zero.
        const ProgramRun run = ProgramRun::of(kPython, {"-c", kListScript, path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList lines = run.outLines();
        lines.sort();
        return lines;
    }
    void makeBomb(const QString& path, const QStringList& entries)
    {
        const ProgramRun run =
            ProgramRun::of(kPython, QStringList{"-c", kBombScript, path} + entries);
        // ASSERT inside a helper only returns from the helper; the failure is recorded, but the
        // calling test goes on.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    void makeArchive(const QString& path, const QStringList& entries)
    {
        const ProgramRun run =
            ProgramRun::of(kPython, QStringList{"-c", kMakeScript, path} + entries);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    static QStringList names(const CZipArchive& zip)
    {
        QStringList names;
        // In archive order, not sorted.
        for (int i = 0; i < zip.entryCount(); ++i)
            names.append(zip.entryName(i));
        return names;
    }
    // Every file below folder, relative, sorted.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList found;
        QDir dir(folder);
        // Hidden entries are included so dot files left behind count too.
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // A link to a folder is listed as a name and not walked, so files reached through it
            // are not counted.
            if (info.isDir() && !info.isSymLink()) {
                for (const QString& below : filesBelow(info.filePath()))
                    found.append(info.fileName() + u'/' + below);
            } else {
                found.append(info.fileName());
            }
        }
        found.sort();
        return found;
    }
};

TEST_F(ZipArchiveTest, ParallelPackMatchesTheFilesAndOtherReadersAndRoundTrips)
{
    const QMap<QString, QByteArray> files = makeSession();
    CZipArchive zip;
    zip.setPackOptions({3, 100'000, 64 * 1024, 0xFFFFFFFFLL});
    std::vector<std::pair<qint64, qint64>> steps;
    // The callback receives done and total; returning true lets packing go on, while false cancels
    // it as CancelingKeepsTheEarlierArchive shows.
    ASSERT_TRUE(zip.packFolder(archive(), session(), [&](qint64 done, qint64 total) {
        steps.emplace_back(done, total);
        return true;
    })) << zip.errorText().toStdString();

    EXPECT_EQ(pythonListing(archive()), listing(files))
        << "names relative with '/', CRCs and sizes of the files; lock, .part, link and pipe left "
           "out";
    // unzip -t tests every entry as a second, independent reader.
    const ProgramRun unzip = ProgramRun::of("unzip", {"-t", archive()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.out.toStdString();
    ASSERT_FALSE(steps.empty());
    // Pairs compare done first, so done never went down between calls.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // The last call reports done equal to total.
    EXPECT_EQ(steps.back(), std::make_pair(steps.back().second, steps.back().second));

    CZipArchive sequential;
    sequential.setPackOptions({1, 16 << 20, 4 << 20, 0xFFFFFFFFLL});
    // Packed with other options and no progress callback; the listing must match the first
    // archive's.
    ASSERT_TRUE(sequential.packFolder(file("sequential.zip"), session()));
    EXPECT_EQ(pythonListing(file("sequential.zip")), listing(files));

    // The same object opens the archive it just packed.
    ASSERT_TRUE(zip.open(archive())) << zip.errorText().toStdString();
    QStringList sorted = files.keys();
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(names(zip), sorted);
    for (int i = 0; i < zip.entryCount(); ++i)
        ASSERT_TRUE(zip.extract(i, file("out"))) << zip.errorText().toStdString();
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_EQ(read(file("out/") + it.key()), it.value()) << it.key().toStdString();
    // Nothing but the listed files appears in out; QMap's keys come sorted the same way as
    // filesBelow()'s list.
    EXPECT_EQ(filesBelow(file("out")), QStringList(files.keys()));
}

TEST_F(ZipArchiveTest, PackingAgainReplacesTheArchiveAndExtractingReplacesFiles)
{
    ASSERT_TRUE(write(session() + "/c0/a.wav", noisy(5000, 1)));
    ASSERT_TRUE(write(session() + "/c0/b.wav", noisy(5000, 2)));
    CZipArchive zip;
    // The first pack holds a.wav and b.wav.
    ASSERT_TRUE(zip.packFolder(archive(), session()));
    ASSERT_TRUE(QFile::remove(session() + "/c0/b.wav"));
    ASSERT_TRUE(write(session() + "/c0/a.wav", "take two"));
    // Packing again after b.wav is gone and a.wav changed must yield only the new a.wav: the
    // archive is replaced, not added to.
    ASSERT_TRUE(zip.packFolder(archive(), session()));
    EXPECT_EQ(pythonListing(archive()), QStringList{crcLine("c0/a.wav", "take two")});
    EXPECT_EQ(filesBelow(folder()), QStringList({"SES0001.zip", "SES0001/c0/a.wav"}))
        << "no temporary file left beside the archive";

    // Longer than the new text, so a leftover tail would show if extraction did not truncate the
    // file.
    ASSERT_TRUE(write(file("out/c0/a.wav"), "an older, longer take"));
    ASSERT_TRUE(write(file("out/c0/keep.wav"), "other"));
    ASSERT_TRUE(zip.open(archive()));
    ASSERT_TRUE(zip.extract(0, file("out")));
    EXPECT_EQ(read(file("out/c0/a.wav")), "take two");
    // Files not in the archive stay.
    EXPECT_EQ(read(file("out/c0/keep.wav")), "other");
    EXPECT_EQ(filesBelow(file("out")), QStringList({"c0/a.wav", "c0/keep.wav"}));
}

TEST_F(ZipArchiveTest, CancelingKeepsTheEarlierArchive)
{
    ASSERT_TRUE(write(session() + "/c0/a.wav", noisy(50'000, 1)));
    ASSERT_TRUE(write(session() + "/c0/b.wav", noisy(50'000, 2)));
    CZipArchive zip;
    // A good archive to compare against after the canceled pack.
    ASSERT_TRUE(zip.packFolder(archive(), session()));
    EXPECT_FALSE(zip.canceled());
    const QByteArray before = read(archive());
    ASSERT_TRUE(write(session() + "/c0/c.wav", noisy(50'000, 3)));

    // The callback refuses at its first call, so packing stops before finishing.
    EXPECT_FALSE(zip.packFolder(archive(), session(), [](qint64, qint64) { return false; }));
    EXPECT_TRUE(zip.canceled());
    // The earlier archive is byte for byte the same and no temporary file remains.
    EXPECT_EQ(read(archive()), before);
    EXPECT_EQ(filesBelow(folder()), QStringList({"SES0001.zip", "SES0001/c0/a.wav",
                                                 "SES0001/c0/b.wav", "SES0001/c0/c.wav"}));
}

// Zip64 fields from a lowered threshold: entries of 4 GiB take too long to make here. The
// threshold decides the entry's local header (minizip adds the central record's fields and the
// archive's Zip64 end records itself from the real sizes and offsets).
TEST_F(ZipArchiveTest, Zip64FieldsOnlyForEntriesThatReachTheThreshold)
{
    ASSERT_TRUE(write(session() + "/large.wav", noisy(150'000, 1)));
    ASSERT_TRUE(write(session() + "/small.wav", noisy(1000, 2)));
    CZipArchive zip;
    // The fourth option lowered to 100,000: large.wav's 150,000 bytes reach it, small.wav's 1,000
    // do not.
    zip.setPackOptions({0, 16 << 20, 4 << 20, 100'000});
    ASSERT_TRUE(zip.packFolder(archive(), session()));
    EXPECT_EQ(ProgramRun::of("unzip", {"-t", archive()}).exitCode, 0);
    EXPECT_EQ(pythonListing(archive()).size(), 2);

    // The local headers in order: version needed, and the first extra field's id.
    const QByteArray bytes = read(archive());
    // Zip fields are little-endian.
    const auto u16 = [&](qsizetype at) { return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8; };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    QStringList headers;
    // 0x04034b50 is the local file header's signature; the walk stops at the first record of
    // another kind.
    for (qsizetype at = 0; u32(at) == 0x04034b50;) {
        const int nameLength = u16(at + 26);
        const int extraLength = u16(at + 28);
        const QString name = QString::fromUtf8(bytes.mid(at + 30, nameLength));
        headers.append(QStringLiteral("%1 %2 %3")
                           .arg(name)
                           .arg(u16(at + 4))
                           .arg(extraLength >= 4 ? u16(at + 30 + nameLength) : 0));
        // Next header: the 30 fixed bytes, the name, the extra field and the compressed data,
        // whose 32-bit size sits at offset 18.
        at += 30 + nameLength + extraLength + u32(at + 18);
    }
    // 45 is the version needed for Zip64 and id 1 its extended-information field; small.wav has
    // the plain 20 and no extra field.
    EXPECT_EQ(headers, QStringList({"large.wav 45 1", "small.wav 20 0"}));
}

TEST_F(ZipArchiveTest, RefusesEntriesThatWouldLeaveTheTargetFolder)
{
    struct Case
    {
        const char* entry; // as kMakeScript takes it
        const char* name;  // as stored
    };
    // Each name is stored as given: parent steps, absolute paths, backslash forms, a drive letter,
    // a symbolic link entry and a control character.
    const Case cases[] = {
        {"../evil.txt=x", "../evil.txt"},
        {"/tmp/evil.txt=x", "/tmp/evil.txt"},
        {"a/../../evil.txt=x", "a/../../evil.txt"},
        {"..\\evil.txt=x", "..\\evil.txt"},
        {"c0\\..\\..\\evil.txt=x", "c0\\..\\..\\evil.txt"},
        {"C:/evil.txt=x", "C:/evil.txt"},
        {"@link=/etc/passwd", "link"},
        {"a\x01name=x", "a\x01name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file("hostile.zip");
        // Each case rewrites hostile.zip with a single entry.
        makeArchive(path, {QString::fromUtf8(c.entry)});
        CZipArchive zip;
        // Opening succeeds and reports the name as stored; only extraction refuses it.
        ASSERT_TRUE(zip.open(path)) << zip.errorText().toStdString();
        ASSERT_EQ(zip.entryCount(), 1);
        EXPECT_EQ(zip.entryName(0), QString::fromUtf8(c.name));
        // target/inner does not exist, so a refused entry must not create it either.
        EXPECT_FALSE(zip.extract(0, file("target/inner")));
        EXPECT_EQ(zip.errorText(), CZipArchive::unsafeNameText(QString::fromUtf8(c.name)));
        // Nothing but the archive exists below the temporary folder: no target folder and no
        // evil.txt.
        EXPECT_EQ(filesBelow(folder()), QStringList({"hostile.zip"}));
    }
}

TEST_F(ZipArchiveTest, BackslashesAreFoldersAndLinksInTheTargetAreNotFollowedOut)
{
    // A backslash counts as a folder separator and ./ parts are dropped, so these land in c0 and
    // c1; c2 will meet a link.
    makeArchive(file("a.zip"), {"c0\\x.txt=one", "./c1/./y.txt=two", "c2/z.txt=three"});
    ASSERT_TRUE(QDir().mkpath(file("elsewhere")));
    ASSERT_TRUE(QDir().mkpath(file("target")));
    // target/c2 is a link to a folder outside target.
    ASSERT_TRUE(QFile::link(file("elsewhere"), file("target/c2")));
    CZipArchive zip;
    ASSERT_TRUE(zip.open(file("a.zip")));
    ASSERT_TRUE(zip.extract(0, file("target"))) << zip.errorText().toStdString();
    ASSERT_TRUE(zip.extract(1, file("target"))) << zip.errorText().toStdString();
    EXPECT_EQ(read(file("target/c0/x.txt")), "one");
    EXPECT_EQ(read(file("target/c1/y.txt")), "two");
    // The entry would be written through the link, so it is refused with the unsafe-name text and
    // elsewhere stays empty.
    EXPECT_FALSE(zip.extract(2, file("target")));
    EXPECT_EQ(zip.errorText(), CZipArchive::unsafeNameText("c2/z.txt"));
    EXPECT_EQ(filesBelow(file("elsewhere")), QStringList());
}

TEST_F(ZipArchiveTest, DamagedArchivesFailWithTheirTexts)
{
    makeArchive(file("good.zip"), {"a.txt=hello world, stored", "b.txt=second"});
    const QByteArray good = read(file("good.zip"));
    CZipArchive zip;

    // Cut short by 10 bytes, to half, and to nothing: every cut gives the same text.
    for (qsizetype keep : {good.size() - 10, good.size() / 2, qsizetype(0)}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(write(file("cut.zip"), good.left(keep)));
        EXPECT_FALSE(zip.open(file("cut.zip")));
        EXPECT_EQ(zip.errorText(), "Damaged or not a zip file.");
    }
    // 3000 bytes with no zip records at all.
    ASSERT_TRUE(write(file("text.zip"), QByteArray(3000, 'x')));
    EXPECT_FALSE(zip.open(file("text.zip")));
    EXPECT_EQ(zip.errorText(), "Damaged or not a zip file.");
    EXPECT_FALSE(zip.open(file("missing.zip")));
    // A file that cannot be opened has its own text.
    EXPECT_TRUE(zip.errorText().startsWith("Cannot open file ")) << zip.errorText().toStdString();

    QByteArray flipped = good;
    // kMakeScript stores entries, so the text appears in the archive as is and one byte of it can
    // be changed.
    const qsizetype at = flipped.indexOf("hello");
    ASSERT_GT(at, 0);
    flipped[at] = 'j';
    ASSERT_TRUE(write(file("flipped.zip"), flipped));
    // An existing a.txt that a failing entry must not replace.
    ASSERT_TRUE(write(file("out/a.txt"), "kept until a good copy arrives"));
    ASSERT_TRUE(zip.open(file("flipped.zip")));
    EXPECT_FALSE(zip.extract(0, file("out")));
    // Opening still works; the damage only shows as a CRC mismatch when the entry is unpacked.
    EXPECT_EQ(zip.errorText(), "Crc is mismatched.");
    // The entry is checked before the old file is replaced.
    EXPECT_EQ(read(file("out/a.txt")), "kept until a good copy arrives");
    // The undamaged entry still extracts.
    EXPECT_TRUE(zip.extract(1, file("out")));
    EXPECT_EQ(filesBelow(file("out")), QStringList({"a.txt", "b.txt"}));
}

// Archives that would fill the disk or write more than they declare are refused before or while
// writing, and whatever the call made is gone again.
TEST_F(ZipArchiveTest, HostileArchivesAreRefusedAndLeaveNothingBehind)
{
    // kMax in every field turns the limits off for the disk case, leaving only the free-space
    // check.
    constexpr quint64 kMax = ~0ULL;
    // The first two fields are the caps for one entry and for the whole archive, 1048576 and
    // 2097152 in the texts below.
    const CZipArchive::ExtractLimits small{1 << 20, 2 << 20, 50, 64 << 10};
    // Enough entries declaring almost 4 GiB each to pass the free space of this disk.
    const quint64 free = quint64(QStorageInfo(folder()).bytesAvailable());
    QStringList overFree{"a.txt:noise:100"};
    // i runs from 0 to free / 0xFFFFFFF0 + 1: with 10 GiB free there are 4 entries declaring about
    // 16 GiB in all, while each holds only 100 zero bytes.
    for (quint64 i = 0; i <= free / 0xFFFFFFF0ULL + 1; ++i)
        overFree.append(QStringLiteral("big%1.wav:zeros:100:%2").arg(i).arg(0xFFFFFFF0ULL));
    struct Case
    {
        const char* what;
        QStringList entries;
        CZipArchive::ExtractLimits limits;
        const char* error;
    };
    // Against small: 1,200,000 > 1,048,576 for one entry; three entries of 800,000 pass that cap
    // but total 2,400,000 > 2,097,152; 900,100 bytes stay under both caps, so the third case trips
    // on how far they are compressed; the lying entry declares 1,000 yet yields 300,000, found
    // while writing.
    const Case cases[] = {
        {"one entry over its cap",
         {"a.txt:noise:100", "c0/big.wav:noise:1200000"},
         small,
         "The entry c0/big.wav would unpack to 1200000 bytes; one entry may have at most 1048576."},
        {"all entries over the total",
         {"c0/a.wav:noise:800000", "c0/b.wav:noise:800000", "c0/c.wav:noise:800000"},
         small,
         "The archive would unpack to 2400000 bytes; at most 2097152 are allowed."},
        {"compressed too far",
         {"a.txt:noise:100", "c0/zeros.wav:zeros:900000"},
         small,
         "The archive would unpack to 900100 bytes from "},
        {"a lying declared size",
         {"a.txt:noise:100", "c0/lie.wav:zeros:300000:1000"},
         small,
         "The entry c0/lie.wav unpacks to more than the 1000 bytes it declares."},
        {"more than the disk holds",
         overFree,
         {kMax, kMax, kMax, kMax},
         "The archive would unpack to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file("hostile.zip");
        makeBomb(path, c.entries);
        CZipArchive zip;
        zip.setExtractLimits(c.limits);
        ASSERT_TRUE(zip.open(path)) << zip.errorText().toStdString();
        // target/inner does not exist beforehand, so any folder the call creates would show in the
        // listing below.
        EXPECT_FALSE(zip.extractAll(file("target/inner")));
        // Only a prefix is compared where the text goes on with sizes that vary, such as a
        // compressed size or the disk's free space.
        EXPECT_TRUE(zip.errorText().startsWith(QString::fromLatin1(c.error)))
            << zip.errorText().toStdString();
        EXPECT_EQ(filesBelow(folder()), QStringList({"hostile.zip"}));
        // One entry at a time meets the same checks.
        const int last = zip.entryCount() - 1;
        // The last entry alone is refused too, even in the total case where c0/c.wav is within
        // every cap on its own: the archive-wide checks also apply to single extraction.
        EXPECT_FALSE(zip.extract(last, file("target"))) << c.what;
        // A single extraction is only held to leaving no .wav file; the target folder is removed
        // before the next case.
        EXPECT_EQ(filesBelow(folder()).filter(u".wav"), QStringList()) << c.what;
        QDir(file("target")).removeRecursively();
    }

    // Within the limits the same kinds of entries unpack.
    makeBomb(file("fine.zip"), {"a.txt:noise:100", "c0/zeros.wav:zeros:30000"});
    CZipArchive zip;
    zip.setExtractLimits(small);
    ASSERT_TRUE(zip.open(file("fine.zip")));
    // The same kinds of entries within the limits: 100 noise bytes and 30,000 zero bytes.
    ASSERT_TRUE(zip.extractAll(file("target"))) << zip.errorText().toStdString();
    EXPECT_EQ(read(file("target/c0/zeros.wav")), QByteArray(30000, '\0'));
}

TEST_F(ZipArchiveTest, ACanceledUnpackTakesBackWhatItCreated)
{
    ASSERT_TRUE(write(file("target/c0/old.wav"), "kept"));
    makeArchive(file("a.zip"), {"c0/old.wav=new", "c0/b.txt=two", "c1/c.txt=three"});
    CZipArchive zip;
    ASSERT_TRUE(zip.open(file("a.zip")));
    // The callback returns false once done reaches 3, so the call is canceled.
    EXPECT_FALSE(zip.extractAll(file("target"), [](int done) { return done < 3; }));
    EXPECT_TRUE(zip.canceled());
    // Files and folders this call created, c0/b.txt and c1 with its c.txt, are gone.
    EXPECT_EQ(filesBelow(file("target")), QStringList({"c0/old.wav"}));
    EXPECT_EQ(read(file("target/c0/old.wav")), "new") << "a checked entry replaced it";
}

// A file swapped after the listing is not read: the worker holding the first, large file's chunks
// reaches the budget long before it takes the next file, which is swapped on the first progress.
TEST_F(ZipArchiveTest, AFileSwappedWhilePackingFailsThePack)
{
    struct Case
    {
        const char* what;
        std::function<bool(const QString&)> swap;
    };
    const QString outside = file("passwd");
    const Case cases[] = {
        {"a link to an outside file",
         [&](const QString& path) { return QFile::remove(path) && QFile::link(outside, path); }},
        {"another file renamed over it",
         [&](const QString& path) {
             // std::rename replaces the file at the path with another one in a single step, so the
             // path stays valid but names different data.
             return write(path + ".new", "other bytes") &&
                    std::rename(QFile::encodeName(path + ".new").constData(),
                                QFile::encodeName(path).constData()) == 0;
         }},
    };
    ASSERT_TRUE(write(outside, "root:x:0:0:root:/root:/bin/bash\n"));
    // Large enough that progress is reported many times before b.wav is read.
    ASSERT_TRUE(write(session() + "/a.wav", QByteArray(40 << 20, '\0')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // b.wav is written fresh for each case.
        ASSERT_TRUE(write(session() + "/b.wav", "the take"));
        CZipArchive zip;
        zip.setPackOptions({1, 1 << 20, 1 << 20, 0xFFFFFFFFLL});
        bool swapped = false;
        EXPECT_FALSE(zip.packFolder(archive(), session(), [&](qint64, qint64) {
            // Swaps once, on the first progress call.
            if (!swapped)
                swapped = c.swap(session() + "/b.wav");
            return true;
        }));
        EXPECT_TRUE(swapped);
        // The error names the swapped file.
        EXPECT_EQ(zip.errorText(),
                  QStringLiteral("File %1 changed while packing.").arg(session() + "/b.wav"));
        // A failed pack leaves no archive.
        EXPECT_FALSE(QFileInfo::exists(archive()));
        // Removes the link or the renamed file, so the next case starts from a plain b.wav.
        QFile::remove(session() + "/b.wav");
    }
}

} // namespace

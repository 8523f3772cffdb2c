/*
 * Writes a filled setting for the tool tests. deployment() gives fixed built-in server values.
 * write() puts the setting's line files into a folder, and writeHome() places a setting under
 * home/NAME and writes appConf.conf naming that folder. Each file goes through LineFile::write,
 * and a failed write is a non-fatal failure naming the file, so the test goes on with whatever was
 * written.
 */
#pragma once

#include "ConfigModel.h"
#include "LineFile.h"
#include "ValueCipher.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

// A small, filled setting with every kind of package key: non-ASCII and XML-special text, an
// enciphered FTP password, two REG codes, a profile, a distribution text with a blank line and
// one containing the end of a CDATA section.
struct SmallSetting
{
    // Contains both quote characters. It is stored enciphered in ftp.txt, and tests compare
    // deciphered values against it.
    static constexpr const char* kFtpPass = "s\"ec'ret";

    // These hosts and ports differ from those in ftp.txt and online.txt, so a result shows which
    // of the two sources it came from.
    static Deployment deployment()
    {
        Deployment d;
        d.ftpHost = "ftp.test";
        d.ftpPort = 21;
        d.ftpUser = "ftpuser";
        d.ftpPass = "built-in";
        d.ftpRemoteRoot = "/ROOT";
        d.usrHost = "usr.test";
        d.usrPort = 80;
        d.logHost = "log.test";
        d.logPort = 32100;
        d.fileHost = "files.test";
        d.filePort = 443;
        d.ipHost = "ip.test";
        d.toolFtpPass = "anon@test";
        return d;
    }

    static void write(const QString& folder)
    {
        QDir().mkpath(folder);
        const auto put = [&](const char* name, const QStringList& lines) {
            EXPECT_TRUE(LineFile::write(folder + '/' + name, lines)) << name;
        };
        // conf.txt holds one value per line, read by position. Adding or dropping a line shifts
        // every later value. Several values here, such as Dry, S1 and PCM, also appear in the list
        // files below.
        put("conf.txt", {"D:\\corpus",
                         "",
                         "ZH",
                         "C:\\cool\\coolpro2.exe",
                         "Quorvel Virtual Driver",
                         "300",
                         "400",
                         "16000",
                         "大众",
                         "北京",
                         "E1",
                         "华北",
                         "标准",
                         "Dry",
                         "北京",
                         "P01",
                         "123",
                         "A & B <st> \"q\"",
                         "S1",
                         "Headset",
                         "Lapel",
                         "Headset",
                         "",
                         "Driver",
                         "Roof",
                         "",
                         "",
                         "L",
                         "16",
                         "2, signed",
                         "PCM",
                         "lohi",
                         "2",
                         "3",
                         "2",
                         "1",
                         "0",
                         "150",
                         "0.025",
                         "2",
                         "0.5",
                         "12.5",
                         "30000",
                         "1.5",
                         "10",
                         "2",
                         "0",
                         "3000",
                         "511",
                         "1",
                         "D:\\results",
                         "1",
                         "2"});
        // Only the lock digest of pw is stored, never the text itself.
        put("lock.txt", {ValueCipher::lockDigest("pw")});
        // The password is stored enciphered with ValueCipher.
        put("ftp.txt",
            {"1", "ftp.site", "2121", "user", ValueCipher::encipher(kFtpPass), "/up/", "1"});
        put("online.txt", {"P9", "log.site", "8443", "usr.site", "8080"});
        // Values are tab-separated.
        put("mic_info.txt", {"-50\t6\t2", "-40\t0\t5.64"});
        put("leading_reader.txt", {"D:\\pronouce"});
        put("vad_check.txt", {"1", "3", "0.4", "1", "50", "2"});
        put("cqConfigList.txt", {"quiet\t100\t200\t300\t0.02\t1\t0\t5\t31000\t0\t0\t0\t255\t1"});
        put("LAN.txt", {"ZH", "EN"});
        put("CAR.txt", {"大众", "Van"});
        put("GENDER.txt", {"F", "M"});
        put("SCC.txt", {"City"});
        put("CEQ1.txt", {"a", "b"});
        put("REGZH.txt", {"华北", "华南"});
        put("REGEN.txt", {"North"});
        put("ACCZH.txt", {"标准"});
        put("WTC.txt", {"Dry", "Wet"});
        put("SSB.txt", {"16", "24"});
        put("SNB.txt", {"2, signed"});
        put("QNT.txt", {"PCM"});
        put("SBF.txt", {"lohi"});
        put("SPP.txt", {"S1"});
        put("MIT.txt", {"Headset", "Lapel"});
        put("MIP.txt", {"Driver", "Roof"});
        // speaker_dist has padded text and a blank line, and session_dist contains the sequence
        // that ends a CDATA section.
        put("speaker_dist.txt", {"  0001;F;20;30;25  ", "0002;M;30;40;35", "", "after blank"});
        put("session_dist.txt", {"0001;0001A;City;x]]>y"});
    }

    // A program folder whose appConf.conf names folder/NAME holding the setting.
    static void writeHome(const QString& home, const QString& name)
    {
        // appConf.conf holds one line: the setting folder's full path.
        write(home + '/' + name);
        EXPECT_TRUE(LineFile::write(home + "/appConf.conf", {home + '/' + name}));
    }
};

#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// A test CA made with openssl in a folder, and a server certificate it signed for 127.0.0.1.
struct TestCertificates
{
    QString caFile;
    QString certFile;
    QString keyFile;

    static bool run(const QString& folder, const QStringList& arguments)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), arguments);
        // A run that takes longer than 60 seconds or exits nonzero fails the current test, with
        // openssl's merged output, so the cause shows in the log.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": "
                          << p.readAll().toStdString();
            return false;
        }
        return true;
    }

    // A CA alone (name.pem, name.key) in folder.
    static QString makeCa(const QString& folder, const QString& name)
    {
        const QStringList ec{
            QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // -nodes leaves the key unencrypted, so no pass phrase prompt can stall the process; the
        // certificate is valid for two days.
        if (!run(folder,
                 QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                     QStringList{QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"),
                                 name + ".pem", QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), "/CN=" + name}))
            return {};
        return folder + u'/' + name + ".pem";
    }

    static TestCertificates make(const QString& folder)
    {
        TestCertificates c;
        c.caFile = makeCa(folder, QStringLiteral("testca"));
        QFile ext(folder + QStringLiteral("/server.ext"));
        if (c.caFile.isEmpty() || !ext.open(QIODevice::WriteOnly))
            return {};
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n");
        ext.close();
        // The server request is signed with testca.pem and testca.key, which must match the names
        // makeCa chose for "testca"; -CAcreateserial writes the serial file beside them.
        if (!run(folder,
                 {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) ||
            !run(folder,
                 {"x509", "-req", "-in", "server.csr", "-CA", "testca.pem", "-CAkey", "testca.key",
                  "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}))
            return {};
        c.certFile = folder + QStringLiteral("/server.pem");
        c.keyFile = folder + QStringLiteral("/server.key");
        return c;
    }
};

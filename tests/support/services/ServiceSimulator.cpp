/*
 * Runs the Python service simulator as a child process and talks to it through files. The
 * constructor starts it with a state folder and the shared certificates, then reads its ports from
 * the first output line. setFaults writes faults.json for it, while requests, storedLogs and
 * connections read what it recorded in that folder. deployment and exportEnvironment point clients
 * at the two ports, either directly or through environment variables.
 */
#include "ServiceSimulator.h"

#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The test CA, a server certificate it signed, and a second CA that signed nothing.
struct Certificates
{
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before either openssl run writes
    // into it.
    TestCertificates server = TestCertificates::make(dir.path());
    QString wrongCa = TestCertificates::makeCa(dir.path(), QStringLiteral("wrongca"));
    bool made = !server.certFile.isEmpty() && !wrongCa.isEmpty();
};

const Certificates& certificates()
{
    // A function-local static builds the certificates once per test process, on first use, and
    // every simulator shares them.
    static const Certificates c;
    return c;
}

} // namespace

QString ServiceSimulator::caFile()
{
    return certificates().server.caFile;
}

QString ServiceSimulator::wrongCaFile()
{
    return certificates().wrongCa;
}

ServiceSimulator::ServiceSimulator() : m_stateFolder(m_dir.filePath(QStringLiteral("state")))
{
    const Certificates& certs = certificates();
    // Without certificates the process is never started, so the ports stay 0 and running() reports
    // false.
    if (!certs.made) {
        ADD_FAILURE() << "openssl could not make the test certificates";
        return;
    }
    // Loopback traffic never goes through a proxy the environment may name.
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes its simulator with it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(QUORVEL_SERVICES_SCRIPT), QStringLiteral("--state"),
                     m_stateFolder, QStringLiteral("--cert"), certs.server.certFile,
                     QStringLiteral("--key"), certs.server.keyFile});
    QByteArray line;
    // Reads until a whole line has arrived or 20 seconds pass with no output; a line such as
    // "READY http=41234 https=41235" yields both ports.
    while (!line.contains('\n') && m_process.waitForReadyRead(20000))
        line += m_process.readAllStandardOutput();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("READY http=(\\d+) https=(\\d+)"))
            .match(QString::fromLatin1(line));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "the service simulator did not start: " << line.toStdString();
        return;
    }
    m_httpPort = m.captured(1).toInt();
    m_httpsPort = m.captured(2).toInt();
}

ServiceSimulator::~ServiceSimulator()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

Deployment ServiceSimulator::deployment() const
{
    Deployment d = Deployment::fromEnvironment();
    const QString host = QStringLiteral("127.0.0.1");
    // Every host is loopback; only the user service uses plain HTTP, and the log, file and IP
    // services share the HTTPS port.
    d.usrHost = d.logHost = d.fileHost = d.ipHost = host;
    d.usrScheme = QStringLiteral("http");
    d.usrPort = m_httpPort;
    d.logPort = d.filePort = d.ipPort = m_httpsPort;
    d.caFile = caFile();
    return d;
}

void ServiceSimulator::exportEnvironment(QProcessEnvironment& environment) const
{
    const QString host = QStringLiteral("127.0.0.1");
    for (const char* name :
         {"QUORVEL_USR_HOST", "QUORVEL_LOG_HOST", "QUORVEL_FILE_HOST", "QUORVEL_IP_HOST"})
        environment.insert(QString::fromLatin1(name), host);
    environment.insert(QStringLiteral("QUORVEL_USR_SCHEME"), QStringLiteral("http"));
    environment.insert(QStringLiteral("QUORVEL_USR_PORT"), QString::number(m_httpPort));
    for (const char* name : {"QUORVEL_LOG_PORT", "QUORVEL_FILE_PORT", "QUORVEL_IP_PORT"})
        environment.insert(QString::fromLatin1(name), QString::number(m_httpsPort));
    environment.insert(QStringLiteral("QUORVEL_CA_FILE"), caFile());
}

void ServiceSimulator::setFaults(const QJsonArray& faults) const
{
    // Replaced in one rename: the simulator reads the file on every request.
    const QString path = m_stateFolder + QStringLiteral("/faults.json");
    QFile file(path + QStringLiteral(".new"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(faults).toJson(QJsonDocument::Compact));
    file.close();
    // The old file is removed first, because QFile::rename fails when the target exists.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
}

QList<QJsonObject> ServiceSimulator::requests() const
{
    QList<QJsonObject> out;
    QFile file(m_stateFolder + QStringLiteral("/requests.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Each line of requests.jsonl is one JSON object; empty lines, such as the one after the last
    // newline, are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

QList<QByteArray> ServiceSimulator::storedLogs() const
{
    QList<QByteArray> out;
    const QDir dir(m_stateFolder + QStringLiteral("/logs"));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(file.readAll());
    }
    return out;
}

int ServiceSimulator::connections() const
{
    QFile file(m_stateFolder + QStringLiteral("/connections"));
    // A missing file counts as no connections yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

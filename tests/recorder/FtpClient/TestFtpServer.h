#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A test FTP server on 127.0.0.1 in a child process: pyftpdlib (ftp_server.py) or the scripted
// server (scripted_ftp_server.py). It prints "PORT <n>" once it listens. Killed when destroyed.
class TestFtpServer
{
public:
    static constexpr const char* kUser = "ftpuser";
    static constexpr const char* kPassword = "secret";

    ~TestFtpServer() { kill(); }

    // Whether Debian's python has pyftpdlib (tests skip without it).
    static bool available()
    {
        return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0;
    }

    // pyftpdlib serving root; options as ftp_server.py takes them ("--active-only", ...).
    bool start(const QString& root, const QStringList& options = {}, int port = 0)
    {
        m_root = root;
        return startWith(options, port);
    }

    bool startScripted(const QString& scenario, const QString& root)
    {
        m_arguments = {QStringLiteral(QUORVEL_SCRIPTED_FTP_SERVER_PY), scenario, root};
        m_scripted = true;
        return launch(0);
    }

    // The server again on the same port, after kill(), with other options.
    bool restart(const QStringList& options = {}) { return startWith(options, m_port); }

    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }

    int port() const { return m_port; }

private:
    bool startWith(const QStringList& options, int port)
    {
        m_arguments = QStringList{QStringLiteral(QUORVEL_FTP_SERVER_PY),
                                  QStringLiteral("--root"),
                                  m_root,
                                  QStringLiteral("--user"),
                                  QString::fromLatin1(kUser),
                                  QStringLiteral("--password"),
                                  QString::fromLatin1(kPassword)} +
                      options;
        return launch(port);
    }

    bool launch(int port)
    {
        kill();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = m_arguments;
        if (!m_scripted && port != 0)
            arguments << QStringLiteral("--port") << QString::number(port);
        m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
        // A restart may find the port still held for a moment.
        while (m_process->waitForReadyRead(10000)) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = line.mid(5).toInt();
                return m_port > 0;
            }
        }
        ADD_FAILURE() << "FTP server did not start: " << arguments.join(u' ').toStdString();
        return false;
    }

    std::unique_ptr<QProcess> m_process;
    QStringList m_arguments;
    QString m_root;
    bool m_scripted = false;
    int m_port = 0;
};

#pragma once

#include "Deployment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The local service simulator (quorvel_services.py) on free ports of 127.0.0.1: plain HTTP and
// HTTPS with a test CA made with openssl once per test process. Faults, recorded requests and
// stored log records go through its state folder. Started in the constructor, killed in the
// destructor.
class ServiceSimulator
{
public:
    ServiceSimulator();
    ~ServiceSimulator();

    bool running() const { return m_httpPort > 0; }
    int httpPort() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }
    const QString& stateFolder() const { return m_stateFolder; }

    // The CA that signed the server's certificate, and one that did not.
    static QString caFile();
    static QString wrongCaFile();

    // Every service on this simulator: the user service over HTTP, the others over HTTPS.
    Deployment deployment() const;
    // Sets the environment overrides that make Deployment::fromEnvironment() this simulator's.
    void exportEnvironment(QProcessEnvironment& environment) const;

    // Faults for the next requests, as quorvel_services.py describes them.
    void setFaults(const QJsonArray& faults) const;
    // Every request so far, in arrival order.
    QList<QJsonObject> requests() const;
    // Bodies of the accepted log records, in arrival order.
    QList<QByteArray> storedLogs() const;
    int connections() const;

private:
    QTemporaryDir m_dir;
    QString m_stateFolder;
    QProcess m_process;
    int m_httpPort = 0;
    int m_httpsPort = 0;
};

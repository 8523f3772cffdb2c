#pragma once

#include "asiodll.h"

#include <jack/jack.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

// A JACK dummy server (4 inputs, 4 outputs, 48 kHz, 256 frames, sync mode so the server's frame
// time holds still while clients run) for tests of the driver library's PortAudio backend. It runs
// under the first free one of a few fixed names, made the default server of this process while the
// object lives. JACK has room for 8 servers, and a name left behind by a server that died without
// unregistering is reclaimed only by the next server of that name; a name in use by a parallel run
// is skipped. The test process links the driver library and libjack.
class JackDummyServer
{
public:
    // The driver name PortAudio gives the server's device.
    static constexpr const char* kDevice = "system";
    static constexpr int kRate = 48000;
    static constexpr int kInputs = 4;

    JackDummyServer()
    {
        if (qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER"))
            m_previous = qgetenv("JACK_DEFAULT_SERVER");
        m_jackd.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~JackDummyServer()
    {
        stop();
        if (m_previous)
            qputenv("JACK_DEFAULT_SERVER", *m_previous);
        else
            qunsetenv("JACK_DEFAULT_SERVER");
    }
    JackDummyServer(const JackDummyServer&) = delete;
    JackDummyServer& operator=(const JackDummyServer&) = delete;

    static bool installed() { return !QStandardPaths::findExecutable("jackd").isEmpty(); }

    // Starts the server and waits until the driver library lists its device.
    bool start()
    {
        using Clock = std::chrono::steady_clock;
        for (int i = 0; i < 8; ++i) {
            qputenv("JACK_DEFAULT_SERVER", "quorvel-test-" + QByteArray::number(i));
            if (jack_client_t* other =
                    jack_client_open("quorvel-test-probe", JackNoStartServer, nullptr)) {
                jack_client_close(other);
                continue;
            }
            m_jackd.start("jackd",
                          {"--no-realtime", "-S", "-d", "dummy", "-r", QString::number(kRate), "-p",
                           "256", "-C", QString::number(kInputs), "-P", "4"});
            if (!m_jackd.waitForStarted())
                return false;
            const auto limit = Clock::now() + std::chrono::seconds(20);
            while (m_jackd.state() == QProcess::Running && Clock::now() < limit) {
                if (deviceListed())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            stop();
        }
        return false;
    }

    // Ends the server gracefully, so it gives its place in JACK's server table back; kills it
    // when it does not end within the time. True when it ended in time (or was not running).
    bool stop(int msecs = 5000)
    {
        if (m_jackd.state() == QProcess::NotRunning)
            return true;
        m_jackd.terminate();
        if (m_jackd.waitForFinished(msecs))
            return true;
        m_jackd.kill();
        m_jackd.waitForFinished(5000);
        return false;
    }

    // What the server printed, for a failure message.
    std::string output() { return m_jackd.readAll().toStdString(); }

private:
    static bool deviceListed()
    {
        std::array<std::array<char, ASIODLL_NAME_BYTES + 1>, 10> storage{};
        std::array<char*, 10> names{};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = storage[i].data();
        const int count = std::clamp(GetDriverNames(names.data(), int(names.size())), 0, 10);
        return std::any_of(storage.begin(), storage.begin() + count,
                           [](const auto& name) { return QByteArray(name.data()) == kDevice; });
    }

    QProcess m_jackd;
    std::optional<QByteArray> m_previous;
};

#pragma once

#include <QByteArray>
#include <QStringList>

struct CaptureState;
struct RecordConfig;
class IUserPrompts;

// Brings the configured driver up: load (with the first installed driver as fallback), the
// sample rate (with the table fallback), then the format check that fixes NCH and the recording
// format and lists the inputs. Problems are told through IUserPrompts and leave the driver
// unloaded. GUI thread only; blocks in the driver library.
class DriverStartup
{
public:
    DriverStartup(RecordConfig& config, CaptureState& state, IUserPrompts& prompts);

    // The driver library's names (at most 10).
    static QStringList installedDrivers();
    // The configured name as the library compares it: UTF-8, at most 32 bytes.
    static QByteArray driverName(const QString& name);

    void run();
    void checkFormat();

private:
    bool settingsLocked() const;
    void unload();
    void refreshRates();
    void chooseRate();
    void listInputs();

    RecordConfig& m_config;
    CaptureState& m_state;
    IUserPrompts& m_prompts;
};

#include "StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler can only reach process-wide state; lock-free so the handler may touch it.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int number)
{
    g_signal = number;
}

} // namespace

void StopSignals::install()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted sleeps and reads resume: the flag is polled, nothing waits on it.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

bool StopSignals::received()
{
    return g_signal.load() != 0;
}

int StopSignals::signal()
{
    return g_signal.load();
}

void StopSignals::reset()
{
    g_signal = 0;
}

#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl-C, a shutdown, a closed terminal or dropped ssh session) ask a
// running take to end cleanly instead of killing the process with its files half written. The
// handler only sets a flag; the take's owner polls it (and the tail-silence wait ends early).
// install runs once on the main thread; received is safe on any thread and in tests.
class StopSignals
{
public:
    static void install();
    static bool received();
    // The signal that arrived, 0 before.
    static int signal();
    // Forgets a received signal (tests).
    static void reset();
};

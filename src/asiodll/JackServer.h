#pragma once

// Whether the JACK server that PortAudio talks to (JACK_DEFAULT_SERVER or the default one) still
// runs. PortAudio's JACK streams hang in stop and abort in close once their server is gone, so the
// driver asks first. Caller's thread; blocks for as long as opening a JACK client takes.
class JackServer
{
public:
    static bool running();
};

/*
 * Probes for a server by opening a client that may not start one, then closing it at once.
 */
#include "JackServer.h"

#include <jack/jack.h>

bool JackServer::running()
{
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("quorvel-probe", JackNoStartServer, &status);
    if (!probe)
        return false;
    jack_client_close(probe);
    return true;
}

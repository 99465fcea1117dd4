// Registering hostsim for the current user, so that clients find it under the host's
// ProgID. Per-user classes override machine-wide ones, so hostsim never registers over a
// real host unless told to, and unregistering removes only what hostsim wrote.
#pragma once

namespace hostsim {

// Both return the process exit code and say on the console what they did, or why not.
int Register(bool force);
int Unregister();

}  // namespace hostsim

// Registering hostsim for the current user, so that clients find it under the host's
// ProgID. Per-user classes override machine-wide ones, so hostsim never registers over a
// real host unless told to, and unregistering removes only what hostsim wrote.
#pragma once

namespace hostsim {

// Both say on the console what they did. Register refuses (sim::Refusal) to write over
// another server's registration and says why; Unregister removes only what is hostsim's.
void Register(bool force);
void Unregister();

}  // namespace hostsim

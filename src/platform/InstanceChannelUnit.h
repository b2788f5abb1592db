#pragma once

#include <QString>
#include <QtGlobal>

// The machine-wide name that marks a running copy. On Linux it is a local socket in the abstract
// namespace: one process at a time can hold the name, any user can see it is taken, and the kernel
// frees it when the holder dies, so a killed copy leaves nothing stale behind. Elsewhere a Qt local
// server with the same name stands in.

enum TInstanceClaim : quint8 {
    icClaimed,       // this process holds the name now
    icHeldElsewhere, // another process holds it
    icUnavailable    // the name could not be claimed for another reason
};

// Claims aName for the rest of the process's life (or until ReleaseInstanceChannel). Needs no
// application object, so it can run before any window exists.
TInstanceClaim ClaimInstanceChannel(const QString& aName);

// The listening socket of the claim, handed over once to whoever serves requests on it; -1 when
// there is none (no claim, already handed over, or a system without one).
qintptr TakeInstanceChannelDescriptor();

// Closes a claim that was not handed over.
void ReleaseInstanceChannel();

// Connects to the holder of aName and asks it to bring its window forward. False when nobody
// answered within aTimeoutMs.
bool SendActivationRequest(const QString& aName, int aTimeoutMs);

// The text a request carries; a connection that sends anything else is ignored.
inline constexpr char ACTIVATION_REQUEST[] = "activate\n";

// Whether the process at the other end of a connected local socket runs as this process's user.
// Always true where the system cannot tell.
bool PeerIsCurrentUser(qintptr aSocketDescriptor);

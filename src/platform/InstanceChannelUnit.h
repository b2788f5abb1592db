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

// Connects to the holder of aName and asks it to bring its window forward, handing it aToken when
// there is one (see platform/WindowActivationUnit.h). False when nobody answered within aTimeoutMs.
bool SendActivationRequest(const QString& aName, int aTimeoutMs, const QString& aToken = QString());

// A request is one line: "activate", then a space and the activation token when the request
// carries one, then a line feed. A token is 1 to MAX_ACTIVATION_TOKEN_LENGTH printable ASCII
// characters without spaces; one that is not is left out, and the request still asks.
inline constexpr int MAX_ACTIVATION_TOKEN_LENGTH = 255;
inline constexpr int MAX_ACTIVATION_REQUEST_LENGTH = MAX_ACTIVATION_TOKEN_LENGTH + 10;
QByteArray ActivationRequest(const QString& aToken);

// Whether aLine (its line feed included) is a request; aToken is emptied first and gets the token
// the request carries. A connection that sends anything else is ignored.
bool ParseActivationRequest(const QByteArray& aLine, QString& aToken);

// Whether the process at the other end of a connected local socket runs as this process's user.
// Always true where the system cannot tell.
bool PeerIsCurrentUser(qintptr aSocketDescriptor);

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

// The name that marks a running copy: one per user. On Linux it is a local socket in the abstract
// namespace: one process at a time can hold the name, and the kernel frees it when the holder dies,
// so a killed copy leaves nothing stale behind. Any local user can see and bind such a name, so a
// holder counts as a copy of ours only when it runs as this user. Elsewhere a Qt local server with
// the same name stands in.

// The channel's name for aApplicationId and the user this process runs as.
QString UserInstanceChannelName(const QString& aApplicationId);

enum TInstanceClaim : quint8 {
    icClaimed,         // this process holds the name now
    icHeldElsewhere,   // a process of this user holds it (or it could not be asked in time)
    icHeldByOtherUser, // a process of another user holds it, or one that takes no connections
    icUnavailable      // the name could not be claimed for another reason
};

// Claims aChannelName for the rest of the process's life (or until ReleaseInstanceChannel). Needs
// no application object, so it can run before any window exists.
TInstanceClaim ClaimInstanceChannel(const QString& aChannelName);

// The listening socket of the claim, handed over once to whoever serves requests on it; -1 when
// there is none (no claim, already handed over, or a system without one).
qintptr TakeInstanceChannelDescriptor();

// Closes a claim that was not handed over.
void ReleaseInstanceChannel();

// What a later launch asks the running copy: one line of a verb and fields key=value, separated by
// single spaces, values percent-encoded ("activate\n"). A copy ignores fields it does not know, so
// a newer launch can add some.
struct TInstanceRequest {
    QByteArray Verb;
    QMap<QByteArray, QByteArray> Fields;
};

// Bring the window forward.
inline const QByteArray ACTIVATE_VERB = QByteArrayLiteral("activate");
// The activation token the later launch hands on, where the session needs one to bring a window
// forward (Wayland; see platform/WindowActivationUnit.h).
inline const QByteArray TOKEN_FIELD = QByteArrayLiteral("token");

// The longest request line a copy reads; a connection that sends more without a line break is
// closed.
constexpr qsizetype MAX_INSTANCE_REQUEST_LINE = 1024;

// aRequest as the line that goes over the channel, line break included.
QByteArray FormatInstanceRequest(const TInstanceRequest& aRequest);

// Reads one line with its line break. False for anything that is not a request.
bool ParseInstanceRequest(const QByteArray& aLine, TInstanceRequest& aRequest);

// Connects to the holder of aChannelName and, when it runs as this user, sends aRequest. False when
// it was not delivered within aTimeoutMs.
bool SendInstanceRequest(const QString& aChannelName, const TInstanceRequest& aRequest, int aTimeoutMs);

// Whether the process at the other end of a connected local socket runs as this process's user.
// Always true where the system cannot tell.
bool PeerIsCurrentUser(qintptr aSocketDescriptor);

/*
 * Builds and parses the one-line requests a later launch sends, and claims or contacts the
 * per-user channel that marks a running copy. On Linux a claim binds a non-blocking listening
 * socket at an abstract address and keeps its descriptor in a process-wide slot until
 * TakeInstanceChannelDescriptor hands it over or ReleaseInstanceChannel closes it; a bind that
 * finds the name in use asks the holder whether it runs as this user. Elsewhere a claim only
 * probes for a Qt local server of that name and sets a flag. A sender connects, checks the peer's
 * user on Linux, writes the formatted line and closes.
 */
#include "platform/InstanceChannelUnit.h"

#include <QByteArrayList>

// Fields come out in key order, as QMap iterates sorted; keys go out unencoded, so they must hold
// no space or '='. Verb "activate" with token "a b" gives "activate token=a%20b\n".
QByteArray FormatInstanceRequest(const TInstanceRequest& aRequest) {
    QByteArray line = aRequest.Verb;
    for (auto it = aRequest.Fields.cbegin(); it != aRequest.Fields.cend(); ++it)
        line += ' ' + it.key() + '=' + it.value().toPercentEncoding();
    return line + '\n';
}

bool ParseInstanceRequest(const QByteArray& aLine, TInstanceRequest& aRequest) {
    // Reset first, so a rejected line leaves an empty request rather than parts of an earlier one.
    aRequest = TInstanceRequest();
    // The limit counts the line break: a 1024-byte line ending in '\n' passes, a 1025-byte one
    // fails.
    if (!aLine.endsWith('\n') || aLine.size() > MAX_INSTANCE_REQUEST_LINE)
        return false;
    // split always yields at least one piece, so first() has an element; a bare "\n" gives one
    // empty piece, rejected below.
    const QByteArrayList pieces = aLine.chopped(1).split(' ');
    const QByteArray& verb = pieces.first();
    if (verb.isEmpty())
        return false;
    // Only lowercase ASCII letters: "Activate" or "go2" rejects the whole line.
    for (const char c : verb)
        if (c < 'a' || c > 'z')
            return false;
    aRequest.Verb = verb;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype equals = pieces.at(i).indexOf('=');
        // Pieces without '=' or with an empty key ("=x"), and empty pieces from double spaces, are
        // skipped; only the first '=' splits, so "token=a=b" gives "a=b"; a repeated key keeps its
        // last value.
        if (equals > 0)
            aRequest.Fields.insert(pieces.at(i).left(equals),
                                   QByteArray::fromPercentEncoding(pieces.at(i).mid(equals + 1)));
    }
    return true;
}

#ifdef Q_OS_LINUX

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a launch waits for the holder of the name to take its connection.
constexpr int HOLDER_TIMEOUT_MS = 2000;

// The listening descriptor of this process's claim, -1 while none is held.
int& ClaimedDescriptor() {
    static int descriptor = -1;
    return descriptor;
}

// The abstract address: a leading NUL, then the name, with no terminator counted.
bool AbstractAddress(const QString& aName, sockaddr_un& aAddress, socklen_t& aLength) {
    // The memset leaves sun_path[0] as the leading NUL that makes the address abstract.
    const QByteArray name = aName.toUtf8();
    std::memset(&aAddress, 0, sizeof aAddress);
    aAddress.sun_family = AF_UNIX;
    // The name plus its leading NUL must fit in sun_path; an empty name is refused.
    if (name.isEmpty() || std::size_t(name.size()) + 1 > sizeof aAddress.sun_path)
        return false;
    std::memcpy(aAddress.sun_path + 1, name.constData(), std::size_t(name.size()));
    // The length covers the family, the NUL and the name bytes exactly, so no trailing zeros
    // become part of the name.
    aLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return true;
}

// A blocking connection to the holder of aName that gives up after aTimeoutMs, also while the
// holder's queue of connections is full; -1 (errno set) when there is none.
int ConnectToHolder(const QString& aName, int aTimeoutMs) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!AbstractAddress(aName, address, length)) {
        errno = EINVAL;
        return -1;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // 2000 ms gives {2, 0}, 1500 ms gives {1, 500000}; the send timeout bounds the blocking
    // connect.
    const timeval timeout{aTimeoutMs / 1000, (aTimeoutMs % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int result = 0;
    // A connect interrupted by a signal is started again.
    do
        result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // close may change errno, so the connect error is saved and restored for the caller.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

// Who holds aName, whose claim just failed.
TInstanceClaim AskHolder(const QString& aName) {
    // A copy of ours listens right after it binds; one that refuses connections for this long is
    // not a copy at all.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A refusal is retried after 20 ms, ten attempts in all.
        const int descriptor = ConnectToHolder(aName, HOLDER_TIMEOUT_MS);
        if (descriptor >= 0) {
            // A holder that accepts is ours only when it runs as this user.
            const bool ours = PeerIsCurrentUser(descriptor);
            ::close(descriptor);
            return ours ? icHeldElsewhere : icHeldByOtherUser;
        }
        // A timeout or any error other than refusal counts as a copy that could not be asked in
        // time.
        if (errno != ECONNREFUSED)
            return icHeldElsewhere;
        ::usleep(20 * 1000);
    }
    // Ten refusals: a holder that takes no connections.
    return icHeldByOtherUser;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send continues from
// where it stopped.
bool WriteAll(int aDescriptor, const QByteArray& aBytes) {
    const char* data = aBytes.constData();
    std::size_t size = std::size_t(aBytes.size());
    while (size > 0) {
        const ssize_t written = ::send(aDescriptor, data, size, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

// The effective uid makes the name per user, for example "quillet-1000".
QString UserInstanceChannelName(const QString& aApplicationId) {
    return aApplicationId + u'-' + QString::number(::geteuid());
}

// A second claim in the same process reports icClaimed without binding again.
TInstanceClaim ClaimInstanceChannel(const QString& aChannelName) {
    if (ClaimedDescriptor() >= 0)
        return icClaimed;
    sockaddr_un address;
    socklen_t length = 0;
    if (!AbstractAddress(aChannelName, address, length))
        return icUnavailable;
    // Non-blocking, so the listener can accept until EAGAIN without stalling the event loop.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return icUnavailable;
    // EADDRINUSE means another process holds the name; any other bind error leaves it unavailable.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(descriptor);
        return error == EADDRINUSE ? AskHolder(aChannelName) : icUnavailable;
    }
    if (::listen(descriptor, 16) != 0) {
        ::close(descriptor);
        return icUnavailable;
    }
    // Stored only once listening, so a failed claim leaves the slot at -1.
    ClaimedDescriptor() = descriptor;
    return icClaimed;
}

// After the hand-over the slot is -1, so ReleaseInstanceChannel no longer closes what the new
// owner serves.
qintptr TakeInstanceChannelDescriptor() {
    const int descriptor = ClaimedDescriptor();
    ClaimedDescriptor() = -1;
    return descriptor;
}

void ReleaseInstanceChannel() {
    if (ClaimedDescriptor() >= 0)
        ::close(ClaimedDescriptor());
    ClaimedDescriptor() = -1;
}

bool SendInstanceRequest(const QString& aChannelName, const TInstanceRequest& aRequest, int aTimeoutMs) {
    const int descriptor = ConnectToHolder(aChannelName, aTimeoutMs);
    // No connection within aTimeoutMs, or the name unusable: nothing sent.
    if (descriptor < 0)
        return false;
    // A request may carry what only our own copy should see.
    const bool sent = PeerIsCurrentUser(descriptor) && WriteAll(descriptor, FormatInstanceRequest(aRequest));
    ::close(descriptor);
    // True only when the peer ran as this user and every byte was written; no reply is awaited.
    return sent;
}

bool PeerIsCurrentUser(qintptr aSocketDescriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the peer's credentials; a failed query counts as another user.
    if (::getsockopt(int(aSocketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

#else // not Linux: a Qt local server with the same name

#include <QLocalSocket>

namespace {
bool& Claimed() {
    static bool claimed = false;
    return claimed;
}
} // namespace

// USERNAME, else USER; with both unset the name ends in a bare '-'.
QString UserInstanceChannelName(const QString& aApplicationId) {
    const QString user = qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER"));
    return aApplicationId + u'-' + user;
}

// A server answering within 500 ms means a copy already runs; otherwise nothing is bound here, and
// the listener's own server takes the name later.
TInstanceClaim ClaimInstanceChannel(const QString& aChannelName) {
    QLocalSocket probe;
    probe.connectToServer(aChannelName);
    if (probe.waitForConnected(500))
        return icHeldElsewhere;
    Claimed() = true;
    return icClaimed;
}

// No descriptor exists here; the listener opens its own server.
qintptr TakeInstanceChannelDescriptor() {
    Claimed() = false;
    return -1;
}

void ReleaseInstanceChannel() {
    Claimed() = false;
}

bool SendInstanceRequest(const QString& aChannelName, const TInstanceRequest& aRequest, int aTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(aChannelName);
    if (!socket.waitForConnected(aTimeoutMs))
        return false;
    socket.write(FormatInstanceRequest(aRequest));
    // True once the line left within aTimeoutMs.
    const bool sent = socket.waitForBytesWritten(aTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool PeerIsCurrentUser(qintptr) {
    // Named pipes are private to their session here; there is no other user to keep out.
    return true;
}

#endif

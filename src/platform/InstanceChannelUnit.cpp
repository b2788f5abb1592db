#include "platform/InstanceChannelUnit.h"

namespace {

constexpr char REQUEST_WORD[] = "activate";

bool IsToken(QByteArrayView aText) {
    if (aText.isEmpty() || aText.size() > MAX_ACTIVATION_TOKEN_LENGTH)
        return false;
    for (const char c : aText)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

} // namespace

QByteArray ActivationRequest(const QString& aToken) {
    QByteArray request(REQUEST_WORD);
    const QByteArray token = aToken.toUtf8();
    if (IsToken(token))
        request += ' ' + token;
    return request + '\n';
}

bool ParseActivationRequest(const QByteArray& aLine, QString& aToken) {
    aToken.clear();
    if (!aLine.startsWith(REQUEST_WORD) || !aLine.endsWith('\n'))
        return false;
    const QByteArrayView rest = QByteArrayView(aLine).sliced(sizeof REQUEST_WORD - 1).chopped(1);
    if (rest.isEmpty())
        return true;
    if (rest.front() != ' ' || !IsToken(rest.sliced(1)))
        return false;
    aToken = QString::fromLatin1(rest.sliced(1));
    return true;
}

#ifdef Q_OS_LINUX

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int& ClaimedDescriptor() {
    static int descriptor = -1;
    return descriptor;
}

// The abstract address: a leading NUL, then the name, with no terminator counted.
bool AbstractAddress(const QString& aName, sockaddr_un& aAddress, socklen_t& aLength) {
    const QByteArray name = aName.toUtf8();
    std::memset(&aAddress, 0, sizeof aAddress);
    aAddress.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) + 1 > sizeof aAddress.sun_path)
        return false;
    std::memcpy(aAddress.sun_path + 1, name.constData(), std::size_t(name.size()));
    aLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return true;
}

bool WriteAll(int aDescriptor, const char* aData, std::size_t aSize, int aTimeoutMs) {
    while (aSize > 0) {
        pollfd pfd{aDescriptor, POLLOUT, 0};
        if (::poll(&pfd, 1, aTimeoutMs) <= 0)
            return false;
        const ssize_t written = ::send(aDescriptor, aData, aSize, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        aData += written;
        aSize -= std::size_t(written);
    }
    return true;
}

} // namespace

TInstanceClaim ClaimInstanceChannel(const QString& aName) {
    if (ClaimedDescriptor() >= 0)
        return icClaimed;
    sockaddr_un address;
    socklen_t length = 0;
    if (!AbstractAddress(aName, address, length))
        return icUnavailable;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return icUnavailable;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(descriptor);
        return error == EADDRINUSE ? icHeldElsewhere : icUnavailable;
    }
    if (::listen(descriptor, 16) != 0) {
        ::close(descriptor);
        return icUnavailable;
    }
    ClaimedDescriptor() = descriptor;
    return icClaimed;
}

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

bool SendActivationRequest(const QString& aName, int aTimeoutMs, const QString& aToken) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!AbstractAddress(aName, address, length))
        return false;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;
    const QByteArray request = ActivationRequest(aToken);
    bool sent = false;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN ||
        errno == EINPROGRESS)
        sent = WriteAll(descriptor, request.constData(), std::size_t(request.size()), aTimeoutMs);
    ::close(descriptor);
    return sent;
}

bool PeerIsCurrentUser(qintptr aSocketDescriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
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

TInstanceClaim ClaimInstanceChannel(const QString& aName) {
    QLocalSocket probe;
    probe.connectToServer(aName);
    if (probe.waitForConnected(500))
        return icHeldElsewhere;
    Claimed() = true;
    return icClaimed;
}

qintptr TakeInstanceChannelDescriptor() {
    Claimed() = false;
    return -1;
}

void ReleaseInstanceChannel() {
    Claimed() = false;
}

bool SendActivationRequest(const QString& aName, int aTimeoutMs, const QString& aToken) {
    QLocalSocket socket;
    socket.connectToServer(aName);
    if (!socket.waitForConnected(aTimeoutMs))
        return false;
    socket.write(ActivationRequest(aToken));
    const bool sent = socket.waitForBytesWritten(aTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool PeerIsCurrentUser(qintptr) {
    // Named pipes are private to their session here; there is no other user to keep out.
    return true;
}

#endif

#pragma once

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

#include <QByteArray>
#include <QString>

// A small tmpfs mounted over a folder for the life of the object, to make a full or read-only file
// system on demand. Mounting needs privileges; Mount() says why it failed so a test can skip.
class TTmpfsMount {
public:
    TTmpfsMount() = default;
    TTmpfsMount(const TTmpfsMount&) = delete;
    TTmpfsMount& operator=(const TTmpfsMount&) = delete;
    ~TTmpfsMount() { Unmount(); }

    // aOptions as for mount -o, e.g. "size=64k".
    bool Mount(const QString& aFolder, const char* aOptions, QString& aReason) {
        fFolder = aFolder.toLocal8Bit();
        if (::mount("tmpfs", fFolder.constData(), "tmpfs", 0, aOptions) != 0) {
            aReason = QStringLiteral("cannot mount a tmpfs here (%1); needs root or CAP_SYS_ADMIN")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
            fFolder.clear();
            return false;
        }
        return true;
    }

    bool RemountReadOnly() {
        return !fFolder.isEmpty() &&
               ::mount("tmpfs", fFolder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    void Unmount() {
        if (!fFolder.isEmpty())
            ::umount2(fFolder.constData(), MNT_DETACH);
        fFolder.clear();
    }

private:
    QByteArray fFolder;
};

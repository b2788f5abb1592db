#pragma once

// Stand-ins for the programs the launchers start: first on PATH, they write down how they were started.
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

// Every stand-in writes its name, working directory and arguments, one a line, then "end".
inline void WriteStandIn(const QString& aBin, const QString& aName, const QString& aRecordFile) {
    QFile script(aBin + u'/' + aName);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QStringLiteral(
            "#!/bin/sh\n"
            "{ printf '%s\\n' \"${0##*/}\" \"$PWD\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
            " echo end; } > '%1'\n")
            .arg(aRecordFile)
            .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

inline QStringList WaitForRecord(const QString& aRecordFile) {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile file(aRecordFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll());
            if (text.endsWith(QStringLiteral("end\n")))
                return text.split(u'\n').mid(0, text.count(u'\n') - 1);
        }
        QThread::msleep(20);
    }
    return {};
}

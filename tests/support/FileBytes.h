#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// A file's bytes, or "<unreadable>".
inline QByteArray ReadBytes(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Writes aBytes to aPath, creating missing folders; fails the test when it cannot.
inline void WriteBytes(const QString& aPath, const QByteArray& aBytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(aPath).absolutePath()));
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(aBytes), aBytes.size());
}

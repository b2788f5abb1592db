#pragma once

#include "core/CommonTypesUnit.h"

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

// ---------------------------------------------------------------- finding KDiff3

// The program in the first of aInstallFolders that holds it, else in the first piece of aPath (the
// PATH variable's text) that does; empty pieces are skipped, the others taken as they stand. Only an
// executable file counts. Fails with "Kdiff3.exe not found".
TStringOperationResult FindKdiff3(const QStringList& aInstallFolders, const QString& aPath);

// The same in this system's install folders, or the ones a test put in their place, and PATH.
TStringOperationResult FindKdiff3();

// Replaces the install folders FindKdiff3 searches, so that a test's stand-in is found instead of an
// installed KDiff3; returns the folders searched until now.
QStringList SetKdiff3InstallFolders(const QStringList& aFolders);

// ---------------------------------------------------------------- the files and command lines

QStringList Kdiff3CompareArguments(const QString& aMineFile, const QString& aTheirsFile);
QStringList Kdiff3MergeArguments(const QString& aMineFile, const QString& aTheirsFile,
                                 const QString& aOutputFile);

// A code as KDiff3 is given it: its own lines, each ended by CR LF, in UTF-8 without a byte-order
// mark; an empty code is an empty file.
QByteArray Kdiff3InputBytes(const QString& aCode);

// KDiff3's merged text with CR LF line breaks. Its input files always end with a line break, so its
// output does too; that closing break is dropped again when neither side's code had one.
QString MergedCode(const QString& aOutput, const QString& aMineCode, const QString& aTheirsCode);

// ---------------------------------------------------------------- running it

// Both wait for KDiff3 to end, without a time-out; meanwhile the program repaints but takes no input.
// The files live in a private temporary folder, which is removed afterwards with everything KDiff3
// left in it; a file that cannot be deleted is reported. A KDiff3 that cannot be started or that is
// killed is reported with the system's reason. Writing or reading the files raises on failure.

void CompareInKdiff3(const QString& aProgram, const QString& aMineCode, const QString& aTheirsCode,
                     QWidget* aOwner);

// The merged text when KDiff3 saved one and ended with exit code 0; nothing otherwise.
std::optional<QString> MergeInKdiff3(const QString& aProgram, const QString& aMineCode,
                                     const QString& aTheirsCode, QWidget* aOwner);

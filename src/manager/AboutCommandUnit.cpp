// The manager's About button.
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void TfrmSettings::btnAboutClick() {
    const QFileInfo dataFile(fSnippetsRepository->LocationText());
    fDialogs.ShowAbout(this, fAppName, fAppVersion, QDir::toNativeSeparators(dataFile.absolutePath()),
                       QDir::toNativeSeparators(dataFile.absoluteFilePath()),
                       QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    // A repository registered in About belongs in the file chooser of the next Import or Export.
    LoadSettings();
}

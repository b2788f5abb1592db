#pragma once

#include "core/CommonTypesUnit.h"

#include <memory>

#include <QString>
#include <QStringList>

// The user's settings as loaded from UserSettings.ini. A repository entry is a display name, "|",
// and a folder; entries are kept exactly as given.
class ISettings {
public:
    virtual ~ISettings() = default;
    virtual QString GetSettingsFilename() const = 0;
    // The live list, in registration order: callers read, add and delete in place.
    virtual QStringList& GetGitDirectories() = 0;
};

class TSettings : public ISettings {
public:
    explicit TSettings(const QString& aSettingsFilename);
    QString GetSettingsFilename() const override;
    QStringList& GetGitDirectories() override;

private:
    QString fSettingsFilename;
    QStringList fGitDirectories;
};

// Finds, loads and saves the settings file in the data folder; made for one load or save.
class TSettingsRepository {
public:
    // Throws EOSError "Unable to determine the AppData directory." when there is no data folder.
    TSettingsRepository();

    // Always hands back a new settings object, also on failure (with the entries read so far).
    // A missing file is an empty list and is not created.
    TOperationResult Load(std::shared_ptr<ISettings>& aSettings);

    // Rewrites the repository section only; everything else in the file stays as it was. On
    // failure the file is left untouched and the list is not changed back.
    TOperationResult Save(const std::shared_ptr<ISettings>& aSettings);

    // The folder part of a repository entry: what follows the first "|" (the whole entry when it
    // has none), without control characters and blanks at either end.
    static QString GetRepoPathFrom(const QString& aRepoString);

private:
    static QString GetSettingsFilename();
    static void SetDefaults(ISettings& aSettings);

    QString fSettingsFilename;
};

// One load or save of the user's settings file, through a TSettingsRepository made for it. A data
// folder that cannot be determined is a failure like any other, with its reason as the message.
TOperationResult LoadUserSettings(std::shared_ptr<ISettings>& aSettings);
TOperationResult SaveUserSettings(const std::shared_ptr<ISettings>& aSettings);

/*
 * Loads and saves the user's list of repository entries as the values of one INI section in a file
 * under the data folder. TSettingsRepository resolves the file name once, when it is made. Load
 * fills a fresh TSettings from the section, and Save rewrites only that section through TIniFile,
 * leaving the rest of the file as it was read. Both report failure as a TOperationResult instead
 * of throwing, and LoadUserSettings and SaveUserSettings turn a failed lookup of the data folder
 * into such a result too.
 */
#include "settings/SettingsUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/TrimUnit.h"
#include "platform/DataFolderUnit.h"
#include "settings/IniFileUnit.h"

#include <cerrno>
#include <exception>

#include <QDir>
#include <QFileInfo>

namespace {

const QString GIT_REPOS_SECTION = QStringLiteral("GitRepos");

QString FailureText(const QString& aWhat, const QString& aFilename, const std::exception& aError) {
    return QStringLiteral("%1 \"%2\": %3").arg(aWhat, aFilename, QString::fromUtf8(aError.what()));
}

void CreateFolderOf(const QString& aFilename) {
    const QString folder = QFileInfo(aFilename).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    // Cleared first so that an errno left by earlier calls is not reported as the reason mkpath
    // failed.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int error = errno;
        throw EOSError(QStringLiteral("Cannot create folder (%1) - %2")
                           .arg(QDir::toNativeSeparators(folder), EOSError::SystemErrorText(error)),
                       error);
    }
}

} // namespace

TSettings::TSettings(const QString& aSettingsFilename) : fSettingsFilename(aSettingsFilename) {}

QString TSettings::GetSettingsFilename() const {
    return fSettingsFilename;
}

QStringList& TSettings::GetGitDirectories() {
    return fGitDirectories;
}

TSettingsRepository::TSettingsRepository() : fSettingsFilename(GetSettingsFilename()) {}

QString TSettingsRepository::GetSettingsFilename() {
    if (RoamingAppDataFolder().isEmpty())
        throw EOSError(QStringLiteral("Unable to determine the AppData directory."));
    return JoinPath(QuilletDataFolder(), QStringLiteral("UserSettings.ini"));
}

void TSettingsRepository::SetDefaults(ISettings& /*aSettings*/) {
    // There are no defaults: a missing file means no registered repositories.
}

TOperationResult TSettingsRepository::Load(std::shared_ptr<ISettings>& aSettings) {
    // Dropped first, then replaced before any reading, so the caller holds the new object even
    // when the file then fails to load.
    aSettings.reset();
    TOperationResult result{true, QString()};
    const auto settings = std::make_shared<TSettings>(fSettingsFilename);
    SetDefaults(*settings);
    aSettings = settings;

    // A missing file is a success with an empty list, and no file is created.
    if (!QFileInfo::exists(fSettingsFilename))
        return result;
    try {
        TIniFile ini;
        ini.LoadFromFile(fSettingsFilename);
        // Each key line's own value, whatever the key's name: a hand-edited file that repeats a
        // name keeps every entry.
        settings->GetGitDirectories().append(ini.ReadSectionValues(GIT_REPOS_SECTION));
    } catch (const std::exception& e) {
        result.Successful = false;
        result.ErrorMessage =
            FailureText(QStringLiteral("Unable to load settings from"), fSettingsFilename, e);
    }
    return result;
}

TOperationResult TSettingsRepository::Save(const std::shared_ptr<ISettings>& aSettings) {
    TOperationResult result{true, QString()};
    if (!aSettings) {
        result.Successful = false;
        result.ErrorMessage = QStringLiteral("Cannot save settings because no settings were provided.");
        return result;
    }
    try {
        CreateFolderOf(fSettingsFilename);
        // Taken before LoadFromFile, which reads a missing file as an empty one, so the check
        // below can still tell a new file from an existing one.
        const bool existed = QFileInfo::exists(fSettingsFilename);
        TIniFile ini;
        ini.LoadFromFile(fSettingsFilename);
        // Erasing the whole section before writing repo1, repo2 and so on leaves no key of a
        // removed entry: a list cut from five entries to three leaves only repo1 to repo3.
        ini.EraseSection(GIT_REPOS_SECTION);
        const QStringList& entries = aSettings->GetGitDirectories();
        // A value WriteString cannot store throws here, before SaveToFile, so the file on disk
        // stays as it was.
        for (qsizetype i = 0; i < entries.size(); ++i)
            ini.WriteString(GIT_REPOS_SECTION, QStringLiteral("repo%1").arg(i + 1), entries[i]);
        // An empty list needs no new file.
        if (existed || !ini.Text().isEmpty())
            ini.SaveToFile(fSettingsFilename);
    } catch (const std::exception& e) {
        result.Successful = false;
        result.ErrorMessage = FailureText(QStringLiteral("Unable to save settings to"), fSettingsFilename, e);
    }
    return result;
}

QString TSettingsRepository::GetRepoPathFrom(const QString& aRepoString) {
    // Only the first bar splits: "Name|a|b " gives the path "a|b".
    const qsizetype bar = aRepoString.indexOf(u'|');
    const QStringView path = bar < 0 ? QStringView(aRepoString) : QStringView(aRepoString).sliced(bar + 1);
    return TrimBlanks(path).toString();
}

TOperationResult LoadUserSettings(std::shared_ptr<ISettings>& aSettings) {
    // The repository's constructor throws when there is no data folder. That case leaves aSettings
    // empty, whereas a failure inside Load leaves the new object.
    try {
        TSettingsRepository settingsRepository;
        return settingsRepository.Load(aSettings);
    } catch (const std::exception& e) {
        aSettings.reset();
        return TOperationResult{false, QString::fromUtf8(e.what())};
    }
}

TOperationResult SaveUserSettings(const std::shared_ptr<ISettings>& aSettings) {
    try {
        TSettingsRepository settingsRepository;
        return settingsRepository.Save(aSettings);
    } catch (const std::exception& e) {
        return TOperationResult{false, QString::fromUtf8(e.what())};
    }
}

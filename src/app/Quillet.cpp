#include "app/LibraryLoadUnit.h"
#include "app/QuilletApplicationUnit.h"
#include "app/SingleInstanceUnit.h"
#include "app/frmMainUnit.h"
#include "core/MessagesUnit.h"
#include "core/VersionUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "platform/ApplicationEndUnit.h"
#include "platform/ClipboardHandOffUnit.h"
#include "platform/DataFolderUnit.h"
#include "platform/FontWarmUpUnit.h"
#include "platform/WindowActivationUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <exception>
#include <memory>

namespace {

const QString windowClassName = QStringLiteral("TfrmMain");
const QString appId = QStringLiteral("Global\\37993432-8221-4DA8-B57F-3B9EA3254EBF");
const QString appName = QStringLiteral("Quillet");

QString snippetsDatabaseFilename;
std::shared_ptr<ISnippetsRepository> snippetsRepository;

int Run(TQuilletApplication& aApplication, TLibraryLoad& aLibrary) {
    TActivationServer activationServer(windowClassName, appId);

    auto mainForm = std::make_unique<TfrmMain>();
    QObject::connect(mainForm.get(), &TfrmMain::Closed, &aApplication, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    snippetsRepository = aLibrary.Take();

    mainForm->SetSnippetRepository(snippetsRepository);
    mainForm->SetAppName(appName);
    mainForm->SetAppVersion(QUILLET_VERSION);
    mainForm->show();
    mainForm->activateWindow();
    activationServer.MainWindowReady();

    const int exitCode = aApplication.exec();

    // Nothing is saved here: every change was saved by the command that made it.
    snippetsDatabaseFilename.clear();
    snippetsRepository.reset();
    mainForm.reset();

    // On X11 and Wayland the text just copied lives only while this process serves it. Give the
    // name up so that a new launch starts normally, and stay, windowless, until another program
    // takes the clipboard over.
    activationServer.Release();
    ServeClipboardUntilTakenOver();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    {
        TSingleInstance singleInstance(windowClassName, appId);
        singleInstance.EnsureSingleInstance();
        if (singleInstance.ShouldClose())
            return 0;
    }

    // Both read while the display is opened; the library while the window is built too, which shows
    // once it is loaded.
    TFontWarmUp fonts;
    snippetsDatabaseFilename = JoinPath(QuilletDataFolder(), QStringLiteral("snippets.txt"));
    TLibraryLoad library(snippetsDatabaseFilename);

    TQuilletApplication application(argc, argv);
    fonts.Finish();
    // The main window's Closed signal ends the run; message boxes shown before it or after it
    // must not.
    application.setQuitOnLastWindowClosed(false);
    StopActivationOnFocusChange();
    SetMessageHandler([](const QString& aMessage) { ShowStandardMessage(aMessage); });

    int exitCode = 1;
    try {
        exitCode = Run(application, library);
    } catch (const std::exception& e) {
        ShowStandardMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowStandardMessage(QStringLiteral("Unknown error."));
    }
    EndWhereTeardownCanHang(exitCode);
    return exitCode;
}

#include "manager/ManagerDialogsUnit.h"

#include "gui/FormHelpersUnit.h"
#include "manager/frmConsolidateUnit.h"
#include "manager/frmEditUnit.h"

TManagerDialogs RealManagerDialogs() {
    TManagerDialogs dialogs;
    dialogs.EditCode = [](QWidget* aOwner, const QString& aName, QString& aCode) {
        TfrmEdit dialog;
        dialog.SetCode(aCode);
        dialog.SetHeading(QStringLiteral("Editing [") + aName + QStringLiteral("]"));
        CenterChildForm(aOwner, &dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        aCode = dialog.Code();
        return true;
    };
    dialogs.ChooseConsolidation = [](QWidget* aOwner, const TSnippet& aLeft,
                                     const TSnippet& aRight) -> std::optional<TConsolidationSelection> {
        TfrmConsolidate dialog;
        dialog.SetLeftSnippet(aLeft);
        dialog.SetRightSnippet(aRight);
        CenterChildForm(aOwner, &dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Selection();
    };
    return dialogs;
}

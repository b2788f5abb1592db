#include "platform/InputMethodUnit.h"

#ifdef QUILLET_HAVE_QPA
#include <QKeyEvent>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>
#endif

void PrepareInputMethod() {
#ifdef QUILLET_HAVE_QPA
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformInputContext* context = integration ? integration->inputContext() : nullptr;
    if (!context)
        return;
    // A modifier alone leaves any sequence as it stands and is never delivered: the method only gets
    // ready. 0xFFE1 is the key symbol of the left Shift key.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, 0xFFE1, 0);
    context->filterEvent(&shift);
#endif
}

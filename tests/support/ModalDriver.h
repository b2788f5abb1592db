#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Acts on the next modal window of kind T to open above the one active now, once it is active, so
// that a test can drive a dialog that a command shows with exec(). It polls instead of firing once,
// since a window is not up the moment exec() is called. When nothing shows up within aDeadlineMs the test
// fails and every open modal window is closed, so that the exec() it waits in returns instead of hanging the
// run.
template <class T = QWidget> void WhenModal(std::function<void(T*)> aAction, int aDeadlineMs = 5000) {
    struct TWait {
        QPointer<QWidget> Below;
        QElapsedTimer Clock;
        std::function<void(T*)> Action;
        int DeadlineMs;
    };
    auto wait = std::make_shared<TWait>();
    wait->Below = QApplication::activeModalWidget();
    wait->Clock.start();
    wait->Action = std::move(aAction);
    wait->DeadlineMs = aDeadlineMs;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [wait, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        T* window = modal && modal != wait->Below ? qobject_cast<T*>(modal) : nullptr;
        // Active, not just visible: forms set themselves up when they are activated.
        if (window && window->isVisible() && window->isActiveWindow()) {
            wait->Action(window);
            *poll = nullptr; // breaks the cycle between the closure and itself
            return;
        }
        if (wait->Clock.elapsed() > wait->DeadlineMs) {
            ADD_FAILURE() << "no modal window of the expected kind opened within " << wait->DeadlineMs
                          << " ms";
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isModal() && top->isVisible() && top != wait->Below) {
                    if (auto* dialog = qobject_cast<QDialog*>(top))
                        dialog->reject();
                    else
                        top->close();
                }
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// The floor for start-up measurements: a Qt program that shows one empty window of the quick search
// window's size and nothing else. Escape closes it, so the measurement can check it takes keys.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
class TEmptyWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* aEvent) override {
        if (aEvent->key() == Qt::Key_Escape)
            close();
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TEmptyWindow window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setFixedSize(386, 43);
    window.show();
    return application.exec();
}

// The floor for start-up measurements: a Qt program that shows one empty window of the quick search
// window's size and nothing else. Escape closes it, so the measurement can check it takes keys.
//
// With --text-field the window holds one empty text field where the quick search window has its
// search box: a reference for what drawing any text at all costs at start-up (the font configuration
// and the font), which the empty window never pays.
#include <cstring>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
    if (argc > 1 && std::strcmp(argv[1], "--text-field") == 0) {
        // The field lets Escape through to the window.
        auto* field = new QLineEdit(&window);
        field->setPlaceholderText(QStringLiteral("Press \"/\" to search..."));
        field->setGeometry(8, 8, 336, 23);
        field->setFocus();
    }
    window.show();
    return application.exec();
}

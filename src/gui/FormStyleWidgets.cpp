#include "gui/FormStyleWidgets.h"

#include <QApplication>
#include <QLabel>

void SetFormFontPixels(QWidget* aForm, int aPixels) {
    QFont font = QApplication::font();
    font.setPixelSize(aPixels);
    aForm->setFont(font);
}

QLabel* CreateHeaderBar(const QString& aText, const QString& aObjectName, int aHeight, QWidget* aParent) {
    auto* bar = new QLabel(aText, aParent);
    bar->setObjectName(aObjectName);
    bar->setTextFormat(Qt::PlainText);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedHeight(aHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    SetHeaderBarColor(bar, QColor(128, 128, 128));
    return bar;
}

void SetHeaderBarColor(QLabel* aBar, const QColor& aColor) {
    QPalette palette = aBar->palette();
    palette.setColor(QPalette::Window, aColor);
    aBar->setPalette(palette);
}

TFixedRowDelegate::TFixedRowDelegate(int aRowHeight, QObject* aParent)
    : QStyledItemDelegate(aParent), fRowHeight(aRowHeight) {}

QSize TFixedRowDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
    return QSize(QStyledItemDelegate::sizeHint(aOption, aIndex).width(), fRowHeight);
}

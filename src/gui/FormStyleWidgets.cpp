/*
 * Builds the shared look of forms from stock Qt widgets. Each helper creates or adjusts one widget
 * and hands it back for the caller to place. Colours are set through the widget's palette, so
 * SetHeaderBarColor can recolour a bar that CreateHeaderBar made. TFixedRowDelegate changes only
 * the height of each list row.
 */
#include "gui/FormStyleWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void SetFormFontPixels(QWidget* aForm, int aPixels) {
    QFont font = QApplication::font();
    // setPixelSize fixes the size in pixels rather than points; children inherit this font unless
    // they set their own.
    font.setPixelSize(aPixels);
    aForm->setFont(font);
}

QLabel* CreateHeaderBar(const QString& aText, const QString& aObjectName, int aHeight, QWidget* aParent) {
    auto* bar = new QLabel(aText, aParent);
    bar->setObjectName(aObjectName);
    bar->setTextFormat(Qt::PlainText);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedHeight(aHeight);
    // A label paints no background without auto-fill, so the Window colour set below would not
    // show.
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

QWidget* CreateButtonFooter(const QList<QPushButton*>& aButtons, QWidget* aParent) {
    auto* footer = new QWidget(aParent);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    // 41 pixels less the 8-pixel top and bottom margins leaves 25 pixels for the row of buttons.
    footer->setFixedHeight(41);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(8, 8, 8, 8);
    // The stretch goes in first and takes the free space, so the buttons sit at the right edge in
    // the order given.
    layout->addStretch();
    for (QPushButton* button : aButtons) {
        button->setParent(footer);
        layout->addWidget(button);
    }
    return footer;
}

QPushButton* CreateButton(const QString& aCaption, const QString& aObjectName, QWidget* aParent) {
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(aObjectName);
    return button;
}

void SetTabOrder(const QList<QWidget*>& aOrder) {
    // A list of 0 or 1 widgets sets nothing; [a, b, c] sets a to b, then b to c.
    for (qsizetype i = 0; i + 1 < aOrder.size(); ++i)
        QWidget::setTabOrder(aOrder.at(i), aOrder.at(i + 1));
}

TFixedRowDelegate::TFixedRowDelegate(int aRowHeight, QObject* aParent)
    : QStyledItemDelegate(aParent), fRowHeight(aRowHeight) {}

QSize TFixedRowDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
    // Keeps the width the style computes and replaces only the height.
    return QSize(QStyledItemDelegate::sizeHint(aOption, aIndex).width(), fRowHeight);
}

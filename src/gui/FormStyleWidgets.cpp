#include "gui/FormStyleWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>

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

QWidget* CreateButtonFooter(const QList<QPushButton*>& aButtons, QWidget* aParent) {
    auto* footer = new QWidget(aParent);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    footer->setFixedHeight(41);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(8, 8, 8, 8);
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
    for (qsizetype i = 0; i + 1 < aOrder.size(); ++i)
        QWidget::setTabOrder(aOrder.at(i), aOrder.at(i + 1));
}

TFixedRowDelegate::TFixedRowDelegate(int aRowHeight, QObject* aParent)
    : QStyledItemDelegate(aParent), fRowHeight(aRowHeight) {}

QSize TFixedRowDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
    return QSize(QStyledItemDelegate::sizeHint(aOption, aIndex).width(), fRowHeight);
}

void TFixedRowDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                              const QModelIndex& aIndex) const {
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Anything but a row of text alone, not being edited, without the focus, in the Fusion style is
    // left to the style.
    const bool plainRow =
        qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0 &&
        !(option.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                             QStyleOptionViewItem::WrapText)) &&
        !(option.state & (QStyle::State_Editing | QStyle::State_HasFocus));
    if (!plainRow || option.text.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
        return;
    }
    // The text of a row without an icon or a check box takes the whole row, less a margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QTextLayout layout(option.text, option.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // Text that would be elided or broken into lines is left to the style too.
    if (line.textLength() != option.text.size() || line.naturalTextWidth() > textRect.width()) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
        return;
    }

    aPainter->save();
    aPainter->setClipRegion(aPainter->hasClipping() ? (aPainter->clipRegion() & option.rect)
                                                    : QRegion(option.rect));
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, aPainter, widget);
    QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    aPainter->setPen(option.palette.color(
        group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    layout.draw(aPainter, QPointF(textRect.x(), placed.top()));
    aPainter->restore();
}

#pragma once

#include <QList>
#include <QStyledItemDelegate>

class QLabel;
class QPushButton;
class QString;
class QWidget;

// Pieces of look that several forms share.

// The system's UI font at a pixel size, for aForm and its children.
void SetFormFontPixels(QWidget* aForm, int aPixels);

// A title strip: white text centred on grey, aHeight pixels high.
QLabel* CreateHeaderBar(const QString& aText, const QString& aObjectName, int aHeight, QWidget* aParent);

// Sets the background of a header bar (a label made by CreateHeaderBar or one like it).
void SetHeaderBarColor(QLabel* aBar, const QColor& aColor);

// The strip of 41 pixels at the bottom of a dialog, "pnlFooter", with aButtons at its right.
QWidget* CreateButtonFooter(const QList<QPushButton*>& aButtons, QWidget* aParent);

// A push button with a caption and an objectName.
QPushButton* CreateButton(const QString& aCaption, const QString& aObjectName, QWidget* aParent);

// Tab goes from each widget of aOrder to the next.
void SetTabOrder(const QList<QWidget*>& aOrder);

// List rows of one fixed height whatever the font asks for: forms size and page their lists by it.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    TFixedRowDelegate(int aRowHeight, QObject* aParent);
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
    int fRowHeight;
};

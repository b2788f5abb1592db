// The fixed-row delegate paints a row exactly as the style does: the same pixels, whatever the
// row holds and whatever state it is in.
#include "gui/FormStyleWidgets.h"

#include <memory>
#include <ostream>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// By default a row is 300 pixels wide, enabled, active, left to right and in no other state.
struct RowCase {
    const char* Label;
    QString Text;
    int Width = 300;
    QStyle::State State = QStyle::State_None;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    bool Active = true;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.Label;
}

class FixedRowDelegateTest : public ::testing::TestWithParam<RowCase> {};

// One row painted by aDelegate into an image with other rows above it.
QImage Painted(QAbstractItemDelegate& aDelegate, QListWidget& aList, const RowCase& aCase) {
    // The option is filled as a view would fill it. The row lies at (4, 30) in a 60-pixel-high
    // image, so pixels painted outside the row would also count in the comparison.
    QStyleOptionViewItem option;
    option.initFrom(&aList);
    option.widget = &aList;
    option.rect = QRect(4, 30, aCase.Width, 15);
    option.state = QStyle::State_Enabled | aCase.State;
    if (aCase.Active)
        option.state |= QStyle::State_Active;
    option.direction = aCase.Direction;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    QImage image(aCase.Width + 8, 60, QImage::Format_ARGB32_Premultiplied);
    // Both delegates start from the same white pixels, so any difference comes from their
    // painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    aDelegate.paint(&painter, option, aList.model()->index(0, 0));
    return image;
}

TEST_P(FixedRowDelegateTest, PaintsARowAsTheStyleDoes) {
    const RowCase& c = GetParam();
    // Fusion makes the pixels independent of the platform's style. setStyle does not take
    // ownership, and fusion is declared before the list, so the list goes before its style is
    // deleted.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    QListWidget list;
    list.setStyle(fusion.get());
    QFont font = list.font();
    // A fixed point size keeps the text size from depending on the default font.
    font.setPointSize(9);
    list.setFont(font);
    list.addItem(c.Text);
    // The row height of 15 matches the 15-pixel option rect.
    TFixedRowDelegate delegate(15, &list);
    QStyledItemDelegate styled;
    const QImage painted = Painted(delegate, list, c);
    // The images must be equal pixel for pixel.
    EXPECT_TRUE(painted == Painted(styled, list, c));
    // A row with text shows it.
    if (!c.Text.isEmpty()) {
        // Only a row with text is checked against blank white, since an empty, unselected row may
        // paint nothing at all.
        QImage blank(painted.size(), painted.format());
        blank.fill(Qt::white);
        EXPECT_FALSE(painted == blank);
    }
}

// Beyond plain names, the rows cover elided and just-fitting text, right-to-left script and
// layout, selected rows active and inactive, focus, and text holding a tab, a line separator or a
// vertical tab.
INSTANTIATE_TEST_SUITE_P(
    Rows, FixedRowDelegateTest,
    ::testing::Values(
        RowCase{"Name", QStringLiteral("cs-foreach-loop-parallel")}, RowCase{"Empty", QString()},
        RowCase{"BlanksAround", QStringLiteral("  spaced out  ")}, RowCase{"Tab", QStringLiteral("a\tb")},
        RowCase{"BeyondAscii", QStringLiteral("größe café → λ 😀 ł")},
        RowCase{"RightToLeftScript", QStringLiteral("שלום עולם")},
        RowCase{"RightToLeftRow", QStringLiteral("name"), 300, QStyle::State_None, Qt::RightToLeft},
        RowCase{"Selected", QStringLiteral("selected name"), 300, QStyle::State_Selected},
        RowCase{"SelectedInactive", QStringLiteral("selected name"), 300, QStyle::State_Selected,
                Qt::LeftToRight, false},
        RowCase{"Focused", QStringLiteral("focused name"), 300, QStyle::State_HasFocus},
        RowCase{"TooLongIsElided", QStringLiteral("a name far too long for its narrow row"), 80},
        RowCase{"JustFits", QStringLiteral("abcdef"), 40},
        RowCase{"LineSeparator", QStringLiteral("first") + QChar(0x2028) + QStringLiteral("second")},
        RowCase{"VerticalTab", QStringLiteral("first\vsecond")}));

} // namespace

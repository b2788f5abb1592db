/*
 * Checks that CenterChildForm places the child at the centre of its parent, clamped so neither
 * coordinate goes below zero, and leaves the child hidden. A table of cases sets the parent's
 * geometry and the child's size, then compares the child's position. A separate test checks that
 * the dialog's window gets the opener's top-level window as its transient parent.
 */
#include "gui/FormHelpersUnit.h"

#include <ostream>

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// One table row: the parent's screen rectangle, the child's size and the top-left corner the child
// should end at.
struct CenterCase {
    const char* Name;
    QRect Parent;
    QSize Child;
    QPoint Expected;
};

// Prints only the case name, so gtest failure output names the row instead of dumping the struct's
// bytes.
void PrintTo(const CenterCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class CenterChildFormTest : public ::testing::TestWithParam<CenterCase> {};

TEST_P(CenterChildFormTest, CentresOverTheParentClampedToTheOrigin) {
    const CenterCase& c = GetParam();
    QWidget parent;
    parent.setGeometry(c.Parent);
    QWidget child;
    child.resize(c.Child);
    CenterChildForm(&parent, &child);
    EXPECT_EQ(child.pos(), c.Expected);
    // Positioning must leave the child hidden.
    EXPECT_FALSE(child.isVisible());
}

TEST(CenterChildForm, MakesTheOpenersWindowTheDialogsParentWindow) {
    // Compositors that place windows themselves keep a dialog over its parent window; without one
    // a tiling compositor gives the dialog a tile of the screen.
    QWidget opener;
    QWidget openerControl(&opener);
    // winId() gives the top-level opener a native window, so opener.windowHandle() is non-null and
    // the comparison below is against a real window.
    opener.winId();
    QWidget dialog;
    // The opener passed in is a child control; the expected transient parent is its top-level
    // window's handle, not the control's.
    CenterChildForm(&openerControl, &dialog);
    // ASSERT stops the test here if there is no handle, before it is dereferenced below.
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), opener.windowHandle());
    EXPECT_FALSE(dialog.isVisible());
}

// Each row follows x = parent.x + parent.width/2 - child.width/2, likewise for y, with negative
// results raised to 0. In larger_child_near_the_corner, 10 + 50 - 312 = -252 and 20 + 40 - 220 =
// -160, so both become 0. In only_left_clamped, 0 + 50 - 150 = -100 becomes 0 while y stays 500 +
// 50 - 50 = 500. The name generator uses Name, so every name must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CenterChildFormTest,
    ::testing::Values(
        CenterCase{"smaller_child_centred", QRect(100, 200, 400, 300), QSize(200, 100), QPoint(200, 300)},
        // Integer division truncates each half: 100 + 201/2 - 51/2 = 100 + 100 - 25.
        CenterCase{"odd_sizes_truncate", QRect(100, 100, 201, 101), QSize(51, 31), QPoint(175, 135)},
        CenterCase{"larger_child_near_the_corner", QRect(10, 20, 100, 80), QSize(624, 441), QPoint(0, 0)},
        CenterCase{"only_left_clamped", QRect(0, 500, 100, 100), QSize(300, 100), QPoint(0, 500)},
        CenterCase{"only_top_clamped", QRect(500, 0, 100, 100), QSize(100, 300), QPoint(500, 0)}),
    [](const ::testing::TestParamInfo<CenterCase>& aInfo) { return std::string(aInfo.param.Name); });

} // namespace

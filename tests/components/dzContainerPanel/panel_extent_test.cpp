// An object that draws less than its bounds says so through Extent, and the panel's
// arrangement, selection rectangle and export go by that extent, whatever its class.
#include <gtest/gtest.h>

#include "PanelFixture.h"

using namespace paneltest;

namespace {

// Draws (and lines up by) its bounds less a margin of 3, 4, 5 and 6 pixels.
class TInsetObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    vcl::TRect Extent() override {
        const vcl::TRect B = TdzBaseDragResize::Extent();
        return vcl::TRect(B.Left + 3, B.Top + 4, B.Right - 5, B.Bottom - 6);
    }
};

class PanelExtentTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Box = AddObject("Box", 100, 50, 60, 40);
        Inset = new TInsetObject(nullptr);
        Inset->SetBounds(200, 150, 50, 30);
        Inset->SetParent(Panel);
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
    }
    TTestObject* Box = nullptr;
    TInsetObject* Inset = nullptr;
};

TEST_F(PanelExtentTest, TheSelectionRectangleAndTheAlignmentsGoByTheExtent) {
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(100, 50, 245, 174));
    EXPECT_EQ(Panel->LocatedCtrlsRange(), vcl::TPoint(245, 174));
    struct Case {
        vcl::TAlign Align;
        Geometry Box, Inset;
    };
    for (const Case& C : {Case{vcl::alLeft, {100, 50, 60, 40}, {97, 150, 50, 30}},
                          Case{vcl::alTop, {100, 50, 60, 40}, {200, 46, 50, 30}},
                          Case{vcl::alRight, {185, 50, 60, 40}, {200, 150, 50, 30}},
                          Case{vcl::alBottom, {100, 134, 60, 40}, {200, 150, 50, 30}}}) {
        SCOPED_TRACE(int(C.Align));
        Inset->SetBounds(200, 150, 50, 30);
        Box->SetBounds(100, 50, 60, 40);
        Panel->AlignSelectedCtrls(C.Align);
        EXPECT_EQ(GeometryOf(Box), C.Box);
        EXPECT_EQ(GeometryOf(Inset), C.Inset);
    }
}

TEST_F(PanelExtentTest, TheExportPlacesTheObjectByItsExtent) {
    Box->SetSelected(false);
    std::unique_ptr<gdiplus::TGPBitmap> Picture(Panel->GPBitmapFromSelectedCtrls());
    ASSERT_EQ(Picture->GetLastStatus(), gdiplus::Ok);
    EXPECT_EQ(Picture->GetWidth(), 42u);
    EXPECT_EQ(Picture->GetHeight(), 20u);
}

}  // namespace

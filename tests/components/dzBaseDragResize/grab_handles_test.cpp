// The grab-handle table: every row agrees with itself and with its mirror partners, so
// that a resize past an opposite edge hands the drag to the handle that now sits where
// the dragged one was.
#include <vector>

#include <gtest/gtest.h>

#include "components/dzGrabHandles.h"

namespace {

// The cursor that shows the directions in which a handle moving these edges resizes.
vcl::TCursor CursorFor(int AMoveX, int AMoveY) {
    if (AMoveX == 0) return vcl::crSizeNS;
    if (AMoveY == 0) return vcl::crSizeWE;
    return AMoveX == AMoveY ? vcl::crSizeNWSE : vcl::crSizeNESW;
}

TEST(GrabHandleTable, RowsAgreeWithTheirCursorsAndTheirMirrorPartners) {
    for (int I = 0; I < kGrabHandleCount; ++I) {
        SCOPED_TRACE(I);
        const TdzGrabHandleKind& K = GrabHandleKind(I);
        EXPECT_EQ(K.Cursor, CursorFor(K.MoveX, K.MoveY));
        ASSERT_TRUE(IsGrabIndex(K.MirrorHorz));
        ASSERT_TRUE(IsGrabIndex(K.MirrorVert));
        const TdzGrabHandleKind& H = GrabHandleKind(K.MirrorHorz);
        const TdzGrabHandleKind& V = GrabHandleKind(K.MirrorVert);
        EXPECT_EQ(H.MirrorHorz, I);
        EXPECT_EQ(V.MirrorVert, I);
        // A horizontal mirror swaps left and right and keeps top and bottom.
        EXPECT_EQ(H.SitX, -K.SitX);
        EXPECT_EQ(H.SitY, K.SitY);
        EXPECT_EQ(H.MoveX, -K.MoveX);
        EXPECT_EQ(H.MoveY, K.MoveY);
        EXPECT_EQ(V.SitX, K.SitX);
        EXPECT_EQ(V.SitY, -K.SitY);
        EXPECT_EQ(V.MoveX, K.MoveX);
        EXPECT_EQ(V.MoveY, -K.MoveY);
        EXPECT_EQ(H.Class, K.Class);
        EXPECT_EQ(V.Class, K.Class);
    }
}

TEST(GrabHandleTable, EachClassIsTheSetItsPropertyNames) {
    struct TCase {
        TdzGrabHandleClass Class;
        std::vector<int> Members;
    };
    for (const TCase& C : {TCase{hcCorner, {0, 2, 4, 6}}, TCase{hcHorizontal, {3, 7}}, TCase{hcVertical, {1, 5}}}) {
        TdzGrabHandleSet Expected;
        for (int I : C.Members) Expected = Expected.With(I);
        EXPECT_EQ(TdzGrabHandleSet::Of(C.Class), Expected) << int(C.Class);
    }
    EXPECT_EQ(TdzGrabHandleSet::All().Minus(TdzGrabHandleSet::Of(hcCorner)).Minus(TdzGrabHandleSet::Of(hcHorizontal)),
              TdzGrabHandleSet::Of(hcVertical));
}

}  // namespace

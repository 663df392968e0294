// What the screen shows after deleting, hiding and moving selected objects is what a
// panel built afresh in the resulting state shows: no frame or handle stays drawn where
// an object was, with the companion controls or the selection layer, with or without
// an undo history attached.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzDesignHistory.h"

using namespace paneltest;

namespace {

// Each scenario changes the objects on Panel, then rebuilds the expected end state on a second
// panel, Reference, and compares the two grabbed pictures pixel by pixel. Mode picks the selection
// layer and the undo history, and the suite runs every scenario in all four combinations. Both
// panels serve all scenarios of one run, so each pass of the loop empties them first and puts the
// same three objects A, B and C back on Panel.
struct Mode {
    const char* Name;
    bool Layer;
    bool History;
};

class StaleFramesTest : public PanelTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Panel->SetColor(vcl::clWhite);
        // Set before any object is added: an object that joins while the layer is off keeps frame
        // and handle controls of its own.
        Panel->SetSelectionLayer(GetParam().Layer);
        if (GetParam().History) {
            History = new TdzDesignHistory(Form);
            History->SetPanel(Panel);
        }
        Reference = new TTestPanel(Form);
        Reference->SetParent(Form);
        Reference->SetBounds(0, 480, 640, 480);
        Reference->SetColor(vcl::clWhite);
        Reference->SetSelectionLayer(GetParam().Layer);
        // Tall enough for both panels, as Reference spans 480 to 960 below Panel.
        Form->SetBounds(0, 0, 700, 1000);
        Form->Show();
    }

    // Expected bounds at 100 % and selection; a hidden or deleted object is simply left out.
    struct TPlacedObject {
        std::string Name;
        int L, T, W, H;
        bool Selected;
    };
    // Builds AObjects on the reference panel (nothing else on it) in their selection.
    void BuildReference(const std::vector<TPlacedObject>& AObjects) {
        for (const TPlacedObject& S : AObjects) {
            auto* O = new TTestObject(nullptr);
            O->SetName(S.Name);
            O->SetBounds(S.L, S.T, S.W, S.H);
            O->SetFillColor(vcl::clBlue);
            O->SetParent(Reference);
        }
        vcl::Application->ProcessMessages();
        for (int I = 0; I < Reference->CtrlList()->Count(); ++I)
            Reference->CtrlList()->Items(I)->SetSelected(AObjects[std::size_t(I)].Selected);
    }
    QImage Picture(TdzContainerPanel* APanel) {
        dztest::ProcessMessages();
        dztest::ProcessMessages();
        // One fixed format for both pictures lets their pixel values be compared directly.
        return APanel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    TTestObject* Add(const std::string& AName, int L, int T, int W, int H) {
        TTestObject* O = AddObject(AName, L, T, W, H);
        // The same fill as in BuildReference; another colour would count as a difference.
        O->SetFillColor(vcl::clBlue);
        return O;
    }

    TdzDesignHistory* History = nullptr;
    TTestPanel* Reference = nullptr;
};

TEST_P(StaleFramesTest, DeletedHiddenAndMovedObjectsLeaveNoFrameBehind) {
    struct Case {
        const char* Name;
        std::function<void()> Run;
        std::vector<TPlacedObject> Result;
    };
    const std::vector<Case> Cases = {
        {"two of three deleted, then nothing selected",
         [this] {
             Panel->SelectAllCtrls();
             Obj(2)->SetSelected(false);
             // With -1 the selected objects go, here A and B; an index such as 0 below names a
             // single object.
             Panel->DeleteCtrl(-1);
             Panel->DeSelectAllCtrls();
         },
         {{"C", 300, 200, 80, 50, false}}},
        {"one deleted by index, the rest selected after",
         [this] {
             Panel->DeleteCtrl(0);
             Panel->SelectAllCtrls();
         },
         {{"B", 160, 60, 90, 40, true}, {"C", 300, 200, 80, 50, true}}},
        {"a selected object hidden",
         [this] {
             Panel->SelectAllCtrls();
             // B stays on the panel but must draw nothing, so the result lists only A and C.
             Obj(1)->SetVisible(false);
         },
         {{"A", 20, 20, 100, 60, true}, {"C", 300, 200, 80, 50, true}}},
        {"a selected object hidden while zoomed and back",
         [this] {
             Panel->SelectAllCtrls();
             Panel->SetZoomValue(200);
             Obj(1)->SetVisible(false);
             Panel->SetZoomValue(100);
         },
         {{"A", 20, 20, 100, 60, true}, {"C", 300, 200, 80, 50, true}}},
        {"the selection moved",
         [this] {
             Panel->SelectAllCtrls();
             Obj(2)->SetSelected(false);
             // The press at (60, 40) lies inside A and the drag is 40 right and 100 down: A goes
             // from (20, 20) to (60, 120), B from (160, 60) to (200, 160), and unselected C stays.
             dztest::MouseDrag(Panel, 60, 40, 100, 140, 6);
         },
         {{"A", 60, 120, 100, 60, true}, {"B", 200, 160, 90, 40, true}, {"C", 300, 200, 80, 50, false}}},
        {"everything deleted",
         [this] {
             Panel->SelectAllCtrls();
             Panel->DeleteCtrl(-1);
         },
         {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel->DeleteAllCtrls();
        Reference->DeleteAllCtrls();
        Add("A", 20, 20, 100, 60);
        Add("B", 160, 60, 90, 40);
        Add("C", 300, 200, 80, 50);
        Panel->DeSelectAllCtrls();
        // Drawn once in the first state, so that whatever stays drawn would show.
        Picture(Panel);
        C.Run();
        BuildReference(C.Result);
        const QImage Got = Picture(Panel), Want = Picture(Reference);
        int Differ = 0;
        // The loops run over the size of Want, so Panel must be at least as large as Reference.
        for (int Y = 0; Y < Want.height(); ++Y)
            for (int X = 0; X < Want.width(); ++X) Differ += Got.pixel(X, Y) != Want.pixel(X, Y);
        EXPECT_EQ(Differ, 0);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Modes, StaleFramesTest,
                         ::testing::Values(Mode{"Controls", false, false}, Mode{"ControlsHistory", false, true},
                                           Mode{"Layer", true, false}, Mode{"LayerHistory", true, true}),
                         [](const ::testing::TestParamInfo<Mode>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace

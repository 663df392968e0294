// A panel fixture for the design stream's tests, with a registered box class that
// files a fill colour, a label and a number of its own.
#pragma once

#include <string>
#include <vector>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignStream.h"
#include "components/dzGPResizeLine.h"

namespace streamtest {

class TTestBox : public paneltest::TTestObject {
public:
    explicit TTestBox(vcl::TComponent* AOwner) : TTestObject(AOwner) {}
    void DefineProperties(TdzPropertyFiler& AFiler) override {
        TdzBaseDragResize::DefineProperties(AFiler);
        AFiler.ColorProperty("Fill", Fill);
        AFiler.Property("Label", Label);
        AFiler.Property("Weight", Weight);
    }
    vcl::TColor Fill = vcl::clWhite;
    std::string Label;
    double Weight = 1.5;
};

class StreamTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterDesignClass<TTestBox>("Box");
    }
    TTestBox* AddBox(const std::string& AName, int L, int T, int W, int H, vcl::TColor AFill, const std::string& ALabel) {
        auto* B = new TTestBox(nullptr);
        B->SetName(AName);
        B->SetBounds(L, T, W, H);
        B->Fill = AFill;
        B->Label = ALabel;
        B->SetParent(Panel);
        vcl::Application->ProcessMessages();
        return B;
    }
    TdzGPResizeLine* AddLine(const std::string& AName, int L, int T, int W, int H) {
        auto* Line = new TdzGPResizeLine(nullptr);
        Line->SetName(AName);
        Line->SetBounds(L, T, W, H);
        Line->SetParent(Panel);
        vcl::Application->ProcessMessages();
        return Line;
    }
    // What a reader must leave as it was: the objects' names, geometry and selection.
    std::string Snapshot() const {
        std::string S;
        for (TdzBaseDragResize* C : *Panel->CtrlList())
            S += C->Name() + " " + std::to_string(C->Left()) + "," + std::to_string(C->Top()) + "," +
                 std::to_string(C->Width()) + "," + std::to_string(C->Height()) + (C->Selected() ? "*" : "") + ";";
        return S + " zoom " + std::to_string(Panel->ZoomValue());
    }
};

}  // namespace streamtest

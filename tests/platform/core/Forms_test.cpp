// Forms and the application object.
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>

#include "Fixtures.h"
#include "common/QtInput.h"

using namespace vcl;

namespace {

// Checks forms through their native widgets and the events they raise, and the application object
// through the forms it creates and the errors it stores. Closing is followed with a log that
// OnClose and OnDestroy fill, and the message queue is pumped before a requested free is expected.
// CreatedForm can fail in OnCreate on demand, which shows how a form that breaks while being
// created affects the main form.
TEST(Forms, CaptionClientSizeAndPosition) {
    TForm Form(nullptr);
    Form.SetCaption("Title");
    Form.SetClientWidth(320);
    Form.SetClientHeight(200);
    Form.SetPosition(poScreenCenter);
    Form.Show();
    QWidget* W = Form.NativeWidget();
    EXPECT_EQ(W->windowTitle().toStdString(), "Title");
    EXPECT_EQ(Form.ClientWidth(), 320);
    EXPECT_EQ(Form.ClientHeight(), 200);
    EXPECT_EQ(W->width(), 320);
    EXPECT_EQ(W->height(), 200);
    // Centring is measured with the client width, so no frame is counted: on a screen 1920 wide,
    // Left would be (1920 - 320) / 2 = 800.
    EXPECT_EQ(Form.Left(), (Screen->Width() - 320) / 2);
    EXPECT_TRUE(Form.Showing());

    auto* Panel = new TWinControl(&Form);
    Panel->SetParent(&Form);
    // The form owns Deep, but Panel is its parent. GetParentForm has to climb from Deep over Panel
    // to the form, and gives null for Loose, which has no parent.
    auto* Deep = new TGraphicControl(&Form);
    Deep->SetParent(Panel);
    EXPECT_EQ(GetParentForm(Deep), &Form);
    TWinControl Loose(nullptr);
    EXPECT_EQ(GetParentForm(&Loose), nullptr);

    // An active control chosen before showing gets the focus on Show.
    TForm Later(nullptr);
    auto* Target = new TWinControl(&Later);
    Target->SetParent(&Later);
    Later.SetActiveControl(Target);
    EXPECT_FALSE(Target->Focused());
    Later.Show();
    EXPECT_TRUE(Target->Focused());
}

TEST(Forms, CloseRunsOnCloseAndFreesOnRequest) {
    std::vector<std::string> Log;
    auto* Form = new TForm(nullptr);
    Form->OnDestroy = [&](TObject*) { Log.push_back("destroy"); };
    // The action is passed by reference, and caNone vetoes the close, so the form is still showing
    // afterwards.
    Form->OnClose = [&](TObject*, TCloseAction& A) { Log.push_back("close"); A = caNone; };
    Form->Show();
    Form->Close();
    EXPECT_TRUE(Form->Showing());
    // With the action left as it came, Close hides the form but keeps the object, which is why it
    // can be shown again below.
    Form->OnClose = [&](TObject*, TCloseAction&) { Log.push_back("close"); };
    Form->Close();
    EXPECT_FALSE(Form->Showing());
    Form->OnClose = [&](TObject*, TCloseAction& A) { Log.push_back("close"); A = caFree; };
    Form->Show();
    // With caFree the form is not destroyed inside Close, as its own code is still running then.
    // The log holds three closes at this point, and "destroy" follows once messages are processed;
    // Form must not be used after that.
    Form->Close();
    EXPECT_EQ(Log, (std::vector<std::string>{"close", "close", "close"}));
    dztest::ProcessMessages();
    EXPECT_EQ(Log.back(), "destroy");
}

class CreatedForm : public TForm {
public:
    explicit CreatedForm(TComponent* AOwner) : TForm(AOwner) {
        // Assigned in the constructor body, so the handler is in place when CreateForm raises
        // OnCreate on the finished object.
        OnCreate = [this](TObject*) {
            Created = true;
            if (Throw) throw Exception("broken OnCreate");
        };
    }
    bool Created = false;
    // Static because CreateForm constructs the object itself, leaving no instance on which to set
    // the flag beforehand. It is shared by all instances, so the test resets it after use.
    static inline bool Throw = false;
};

TEST(Forms, CreateFormRaisesOnCreateAndReportsItsErrors) {
    TApplication App(nullptr);
    CreatedForm* First = nullptr;
    App.CreateForm(First);
    EXPECT_TRUE(First->Created);
    EXPECT_EQ(App.MainForm(), First);
    CreatedForm::Throw = true;
    CreatedForm* Second = nullptr;
    App.CreateForm(Second);
    CreatedForm::Throw = false;
    // The exception does not leave CreateForm: its text is stored, and the main form remains the
    // first one created.
    EXPECT_EQ(App.MainForm(), First);
    EXPECT_EQ(App.LastExceptionMessage(), "broken OnCreate");

    // Run shows the main form, returns when it closes and frees the forms.
    bool Destroyed = false;
    First->OnDestroy = [&](TObject*) { Destroyed = true; };
    // Closing from OnShow lets Run return; otherwise it would wait for a user. Run also frees the
    // forms, so First must not be used after it.
    First->OnShow = [&](TObject* F) { static_cast<TForm*>(F)->Close(); };
    App.Run();
    EXPECT_TRUE(Destroyed);
    EXPECT_EQ(App.ComponentCount(), 0);
}

TEST(Forms, HandleExceptionNamesTheError) {
    try {
        throw std::runtime_error("plain failure");
    } catch (...) {
        // The call receives no exception object, so it has to be made inside the catch block,
        // while the exception is still the current one.
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(Application->LastExceptionMessage(), "plain failure");
    try {
        // An int carries no message text, so the fixed fallback text is expected.
        throw 42;
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(Application->LastExceptionMessage(), "Unknown exception");
}

}  // namespace

// The system clipboard under the offscreen platform (an in-process clipboard).
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "gdiplus/GdiPlus.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace gdiplus;

namespace {

const std::string KDesign = "application/x-dzdesign+json";

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { vcl::Clipboard()->Clear(); }
    void TearDown() override { vcl::Clipboard()->Clear(); }
};

// A bitmap whose pixels differ in every channel, half of them partly transparent.
std::unique_ptr<TGPBitmap> Sample() {
    auto Bitmap = std::make_unique<TGPBitmap>(7, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 7; ++X)
            Bitmap->SetPixel(X, Y, TGPColor(BYTE((X + Y) % 2 ? 0x40 + X : 0xFF), BYTE(10 * X), BYTE(20 * Y), BYTE(X * Y)));
    return Bitmap;
}

void ExpectSamePixels(const TGPBitmap& AExpected, const TGPBitmap& AActual) {
    ASSERT_EQ(AActual.GetWidth(), AExpected.GetWidth());
    ASSERT_EQ(AActual.GetHeight(), AExpected.GetHeight());
    for (int Y = 0; Y < int(AExpected.GetHeight()); ++Y)
        for (int X = 0; X < int(AExpected.GetWidth()); ++X) {
            TGPColor E, A;
            AExpected.GetPixel(X, Y, &E);
            AActual.GetPixel(X, Y, &A);
            EXPECT_EQ(A.GetValue(), E.GetValue()) << X << "," << Y;
        }
}

}  // namespace

TEST_F(ClipboardTest, EachSetOnItsOwnReplacesTheWholeContent) {
    vcl::TClipboard* Clip = vcl::Clipboard();
    Clip->SetAsFormat(KDesign, "{}");
    EXPECT_TRUE(Clip->HasFormat(KDesign));
    Clip->SetAsText("héllo, 世界");
    EXPECT_EQ(Clip->AsText(), "héllo, 世界");
    EXPECT_FALSE(Clip->HasFormat(KDesign));
    EXPECT_EQ(Clip->AsFormat(KDesign), "");
    Clip->SetAsPicture(*Sample());
    EXPECT_TRUE(Clip->HasPicture());
    EXPECT_EQ(Clip->AsText(), "");
    Clip->Clear();
    EXPECT_FALSE(Clip->HasPicture());
    EXPECT_EQ(Clip->AsPicture(), nullptr);
    EXPECT_TRUE(Clip->Formats().empty());
}

TEST_F(ClipboardTest, NamedFormatKeepsEveryByte) {
    std::string Data("a\0b\xff\n", 5);
    Data += std::string(1 << 20, 'x');
    vcl::Clipboard()->SetAsFormat(KDesign, Data);
    EXPECT_TRUE(vcl::Clipboard()->HasFormat(KDesign));
    EXPECT_FALSE(vcl::Clipboard()->HasFormat("application/x-other"));
    EXPECT_EQ(vcl::Clipboard()->AsFormat(KDesign), Data);
    EXPECT_EQ(vcl::Clipboard()->AsFormat("application/x-other"), "");
}

TEST_F(ClipboardTest, OpenAndCloseOfferSeveralFormatsFromOneCopy) {
    vcl::TClipboard* Clip = vcl::Clipboard();
    Clip->SetAsText("old");
    const auto Picture = Sample();
    Clip->Open();
    Clip->Open();  // nested: the outer Close hands the content over
    Clip->SetAsFormat(KDesign, "{\"objects\":[]}");
    // The first addition has emptied the content; reads see what is being put together.
    EXPECT_EQ(Clip->AsText(), "");
    Clip->SetAsPicture(*Picture);
    Clip->Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "old");  // not handed over yet
    Clip->Close();
    Clip->Close();  // one too many: ignored

    EXPECT_EQ(Clip->AsFormat(KDesign), "{\"objects\":[]}");
    ASSERT_TRUE(Clip->HasPicture());
    const auto Back = Clip->AsPicture();
    ASSERT_NE(Back, nullptr);
    ExpectSamePixels(*Picture, *Back);
    EXPECT_EQ(Clip->AsText(), "");
}

TEST_F(ClipboardTest, OpenAndCloseWithNothingSetLeaveTheContent) {
    vcl::Clipboard()->SetAsText("kept");
    vcl::Clipboard()->Open();
    vcl::Clipboard()->Close();
    EXPECT_EQ(vcl::Clipboard()->AsText(), "kept");
}

TEST_F(ClipboardTest, PictureOfAnotherProgramReadsAsArgb) {
    // Another program offers an opaque RGB picture.
    QImage Image(3, 2, QImage::Format_RGB32);
    Image.fill(QColor(10, 20, 30));
    Image.setPixelColor(2, 1, QColor(200, 100, 50));
    QGuiApplication::clipboard()->setImage(Image);
    const auto Back = vcl::Clipboard()->AsPicture();
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->GetPixelFormat(), PixelFormat32bppARGB);
    TGPColor C;
    Back->GetPixel(2, 1, &C);
    EXPECT_EQ(C.GetValue(), TGPColor(255, 200, 100, 50).GetValue());
    Back->GetPixel(0, 0, &C);
    EXPECT_EQ(C.GetValue(), TGPColor(255, 10, 20, 30).GetValue());
    EXPECT_FALSE(vcl::Clipboard()->HasFormat(KDesign));
}

// A listening window is posted WM_CLIPBOARDUPDATE once per change of the content, one
// copy of several formats included, whoever changed it (another program's copy comes
// to Qt as this one does); a removed listener or a window that went is told no more.
TEST_F(ClipboardTest, ListenersArePostedEachChangeUntilRemovedOrGone) {
    int Updates = 0;
    class TListener : public vcl::TForm {
    public:
        using vcl::TForm::TForm;
        int* Count = nullptr;
    protected:
        void WndProc(vcl::TMessage& AMessage) override {
            if (AMessage.Msg == vcl::WM_CLIPBOARDUPDATE) ++*Count;
            vcl::TForm::WndProc(AMessage);
        }
    };
    auto* Form = new TListener(nullptr);
    Form->Count = &Updates;
    vcl::TClipboard* Clip = vcl::Clipboard();
    Clip->AddFormatListener(Form->Handle());
    Clip->AddFormatListener(Form->Handle());  // once is enough
    vcl::Application->ProcessMessages();
    Updates = 0;

    Clip->SetAsText("a");
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 1);
    Clip->Open();
    Clip->SetAsText("b");
    Clip->SetAsFormat(KDesign, "{}");
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 1) << "nothing reaches the system before Close";
    Clip->Close();
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 2) << "one copy, one change";
    QGuiApplication::clipboard()->setText("from elsewhere");
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 3);

    Clip->RemoveFormatListener(Form->Handle());
    Clip->SetAsText("c");
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 3) << "removed";
    Clip->AddFormatListener(Form->Handle());
    vcl::Free(Form);
    Clip->SetAsText("d");  // the handle finds nothing now
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Updates, 3);
}

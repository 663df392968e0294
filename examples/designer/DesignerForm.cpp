/*
 * Runs the designer's main window: it builds the menus, tool strip, scrolled surface, history and
 * dialogs, then shows a sample design. Most commands are wrapped by Command or SelectionCommand,
 * act on the surface, then return the focus to it and request a status refresh. Refresh requests
 * are merged into one posted message, on which UpdateStatus derives the captions and texts anew.
 * Unsaved changes are told from the history's clean mark and a comparison with FSavedDesign.
 * Showing or loading a design detaches the history first and attaches it again in DesignShown, so
 * that filling the surface does not become undo steps.
 */
#include "DesignerForm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>

#include "BoxObject.h"
#include "DesignLine.h"
#include "DesignerProgress.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "gdiplus/GdiPlusUtil.h"
#include "vcl/Clipbrd.h"
#include "vcl/Graphics.h"
#include "vcl/IniFiles.h"
#include "vcl/Printers.h"
#include "winapi/WinApi.h"

namespace {

// Posted to the form to refresh the status once the current input is handled.
constexpr vcl::UINT WM_DESIGNER_STATUS = vcl::WM_APP + 60;
// Posted once at the start: a copy that a crash left is offered once the window is up.
constexpr vcl::UINT WM_DESIGNER_RECOVER = vcl::WM_APP + 61;

constexpr int ToolButtonHeight = 26;

// "/work/plan.json" gives "plan.json". A path without a slash comes back whole, and one that ends
// in a slash gives an empty name.
std::string BaseName(const std::string& APath) {
    const std::size_t Slash = APath.find_last_of('/');
    return Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

bool EndsWith(const std::string& AText, const std::string& AEnd) {
    // Without this test std::equal would read before the start of a text shorter than the ending.
    if (AText.size() < AEnd.size()) return false;
    // Compares from the last character backwards, ignoring case, so "PLAN.PNG" ends with ".png".
    // The casts matter because tolower is undefined for negative char values.
    return std::equal(AEnd.rbegin(), AEnd.rend(), AText.rbegin(),
                      [](char A, char B) { return std::tolower((unsigned char)A) == std::tolower((unsigned char)B); });
}

}  // namespace

TDesignerForm::TDesignerForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetCaption("Designer");
    RestoreWindowPlace();
    Font()->SetHeight(-12);

    FToolStrip = new vcl::TPanel(this);
    FToolStrip->SetParent(this);
    // The height of one row of buttons, 26 + 8 = 34, the same as LayOutToolStrip computes for a
    // single row (4 + 26 + 4).
    FToolStrip->SetHeight(ToolButtonHeight + 8);
    FToolStrip->SetAlign(vcl::alTop);
    FToolStrip->OnResize = [this](vcl::TObject*) { LayOutToolStrip(); };

    FStatusBar = new vcl::TStatusBar(this);
    FStatusBar->SetParent(this);
    FStatusBar->SetHeight(24);
    // UpdateStatus addresses these panels by position: 0 holds the zoom, 1 the selection and 2 the
    // message. Adding one in between would shift the texts.
    FStatusBar->Panels()->Add()->SetWidth(100);
    FStatusBar->Panels()->Add()->SetWidth(330);
    FStatusBar->Panels()->Add();

    FScroller = new vcl::TScrollBox(this);
    FScroller->SetParent(this);
    FScroller->SetAlign(vcl::alClient);
    FScroller->OnResize = [this](vcl::TObject*) { RequestStatus(); };
    // The wheel scrolls (Shift: sideways); a drag held at an edge scrolls on.
    FScroller->SetScrollWhileDragging(true);
    FScroller->HorzScrollBar()->SetIncrement(20);
    FScroller->VertScrollBar()->SetIncrement(20);

    FSurface = new TDesignerSurface(this);
    // Frames and handles drawn above every box by one control: large designs stay light.
    FSurface->SetSelectionLayer(true);
    // Zoom by one transform of the view: a zoom step costs a repaint of what is in view,
    // however large the design.
    FSurface->SetViewZoom(true);
    // A deletion leaves nothing selected: a second Del must not remove an object the
    // user never chose.
    FSurface->SetSelectAfterDelete(false);
    // Ctrl+wheel zooms about the pointer; the surface first grows to the new zoom.
    FSurface->SetWheelZoom(true);
    // Reached by a wheel zoom as well, which does not pass through ZoomTo, so the extent has to be
    // brought up to date here too.
    FSurface->OnZoomChanged = [this](vcl::TObject*) {
        UpdateSurfaceExtent();
        RequestStatus();
    };
    FSurface->SetParent(FScroller);
    FSurface->SetBounds(0, 0, 1000, 500);
    // The handlers only ask for a refresh and do no work themselves: mouse moves come in quick
    // succession, and RequestStatus merges them into one update.
    FSurface->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { RequestStatus(); };
    FSurface->OnMouseMove = [this](vcl::TObject*, vcl::TShiftState, int, int) { RequestStatus(); };
    FSurface->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { RequestStatus(); };
    FSurface->OnKeyDown = [this](vcl::TObject*, vcl::WORD&, vcl::TShiftState) { RequestStatus(); };
    FSurface->OnKeyUp = [this](vcl::TObject*, vcl::WORD&, vcl::TShiftState) { RequestStatus(); };

    // Every edit on the surface becomes a step to undo.
    FHistory = new TdzDesignHistory(this);
    FHistory->SetPanel(FSurface);
    // Runs when the history reports a change. The lock marks are flagged as stale here and dealt
    // with at the next status refresh, which this handler requests as well.
    FHistory->OnChange = [this](vcl::TObject*) {
        FLockMarksStale = true;
        UpdateUndoItems();
        RequestStatus();
    };

    BuildPropertyEditing();

    FOpenDialog = new vcl::TOpenDialog(this);
    FOpenDialog->SetFilter("Designs (*.json)|*.json|All files (*)|*");
    FOpenDialog->SetOptions(vcl::TOpenOptions() << vcl::ofFileMustExist);
    FOpenDialog->SetTitle("Open design");
    FSaveDialog = new vcl::TSaveDialog(this);
    FSaveDialog->SetFilter("Designs (*.json)|*.json");
    FSaveDialog->SetDefaultExt("json");
    FSaveDialog->SetOptions(vcl::TOpenOptions() << vcl::ofOverwritePrompt);
    FSaveDialog->SetTitle("Save design");
    FExportDialog = new vcl::TSaveDialog(this);
    FExportDialog->SetFilter("PNG image (*.png)|*.png|PNG image at twice the size (*.png)|*.png|"
                             "Bitmap image (*.bmp)|*.bmp|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");
    FExportDialog->SetOptions(vcl::TOpenOptions() << vcl::ofOverwritePrompt);
    FExportDialog->SetTitle("Export the selection");

    RegisterDesignerClasses();
    // The menus must exist before ShowDesign below: it ends in UpdateUndoItems, which uses
    // FUndoItem and FRedoItem. ClipboardChanged likewise needs FPasteItem.
    BuildMenu();
    BuildContextMenu();
    BuildToolStrip();
    BuildViewTools();

    OnClose = [this](vcl::TObject*, vcl::TCloseAction& Action) {
        // Setting caNone keeps the window open, both when the question is cancelled and when the
        // save it led to did not succeed. The window's place and the autosaved copy are then left
        // alone.
        if (!ConfirmDiscard()) {
            Action = vcl::caNone;
            return;
        }
        SaveWindowPlace();
        // A clean quit: nothing to recover next time.
        RemoveAutosave();
    };

    const std::array<vcl::TColor, 5> Fills = {vcl::RGB(255, 204, 204), vcl::RGB(204, 229, 255), vcl::RGB(204, 255, 204),
                                              vcl::RGB(255, 255, 204), vcl::RGB(229, 204, 255)};
    TDesign Start;
    // The boxes form a zigzag: the first lies at (40, 60), the second at (190, 150), the third at
    // (340, 60). The index is also the index into Fills, so the loop must not run past its five
    // colours.
    for (int I = 0; I < 5; ++I) {
        TDesignObject Box;
        Box.Left = 40 + I * 150;
        Box.Top = 60 + (I % 2) * 90;
        Box.Width = 120;
        Box.Height = 70;
        Box.Fill = Fills[std::size_t(I)];
        Box.Label = "Box " + std::to_string(I + 1);
        Start.Objects.push_back(Box);
    }
    // Each tuple is left, top, width, height and pen colour. Rising keeps its default, so both
    // lines fall from top-left to bottom-right.
    for (const auto& [L, T, W, H, Pen] : {std::tuple{80, 320, 300, 120, vcl::clNavy}, std::tuple{480, 300, 220, 160, vcl::clMaroon}}) {
        TDesignObject Line;
        Line.Kind = TDesignObject::Line;
        Line.Left = L;
        Line.Top = T;
        Line.Width = W;
        Line.Height = H;
        Line.Pen = Pen;
        Line.PenWidth = 3;
        Start.Objects.push_back(Line);
    }
    ShowDesign(Start);
    // The sample is where a new session starts from: nothing to save yet.
    FSavedDesign = CaptureDesign();
    StartAutosave();
    // Paste is greyed while the clipboard holds no design, whoever changes it.
    FClipboardListener = Handle();
    // The handle is remembered in a field so that the destructor deregisters the very window that
    // was registered.
    vcl::Clipboard()->AddFormatListener(FClipboardListener);
    // The listener reports changes from now on; what the clipboard already holds has to be asked
    // for once here.
    ClipboardChanged();
    // Posted last, so that by the time the message is handled the constructor has finished and the
    // sample design is in place.
    winapi::PostMessage(Handle(), WM_DESIGNER_RECOVER, 0, 0);
    SetActiveControl(FSurface);
    ShowMessageText("Click to select, Ctrl+drag for a rectangle, drag to move, handles resize, arrows nudge (Shift: resize)");
}

TDesignerForm::~TDesignerForm() {
    // Deregistered first, while the window and the paste item that ClipboardChanged uses still
    // exist.
    vcl::Clipboard()->RemoveFormatListener(FClipboardListener);
    // What goes after this point must not call back into a form being destroyed.
    FHistory->OnChange = nullptr;
    // The children are owned by the form and are freed after this body has run, when the form's
    // own fields are already gone. A handler left in place would then work on those fields.
    FToolStrip->OnResize = nullptr;
    FScroller->OnResize = nullptr;
    FSurface->OnMouseDown = nullptr;
    FSurface->OnMouseMove = nullptr;
    FSurface->OnMouseUp = nullptr;
    FSurface->OnKeyDown = nullptr;
    FSurface->OnKeyUp = nullptr;
    FSurface->OnZoomChanged = nullptr;
    FSurface->OnContextPopup = nullptr;
    FSurface->OnMoved = nullptr;
    FPropertyPanel->OnMessage = nullptr;
    FPropertyPanel->OnEditDone = nullptr;
    FLabelEditor->OnEditDone = nullptr;
    // The handler above is cleared before the cancel, so an edit that is still open ends without
    // calling back into the form.
    FLabelEditor->Cancel();
    // Detached before the objects are deleted, so that clearing the surface is not taken for an
    // edit.
    FHistory->SetPanel(nullptr);
    // The objects carry handlers that capture the form as well, so they are deleted here while it
    // is still whole.
    FSurface->DeleteAllCtrls();
}

std::string TDesignerForm::SettingsFileName() { return vcl::UserConfigDir() + "/dzdesign/designer.ini"; }

// Without a settings file the defaults of 0 fail the minimum size test below, so a first start
// takes the whole work area. An empty work area gets a fixed client size, centred on the screen.
void TDesignerForm::RestoreWindowPlace() {
    const vcl::TRect Area = vcl::Screen->WorkAreaRect();
    const vcl::TIniFile Settings(SettingsFileName());
    const int L = Settings.ReadInteger("Window", "Left", 0), T = Settings.ReadInteger("Window", "Top", 0);
    const int W = Settings.ReadInteger("Window", "Width", 0), H = Settings.ReadInteger("Window", "Height", 0);
    if (Area.IsEmpty()) {
        SetClientWidth(1100);
        SetClientHeight(640);
        SetPosition(vcl::poScreenCenter);
        return;
    }
    // The last place when it still fits the screen (moved inside it where it sticks
    // out); else the whole area the screen gives windows.
    if (W >= 320 && H >= 240 && W <= Area.Width() && H <= Area.Height()) {
        // A window 800 wide remembered at 1500 on a work area from 0 to 1920 moves to 1120, the
        // largest left edge that shows it whole. The size tests above guarantee that the lower
        // limit of each clamp does not exceed the upper one, which std::clamp requires.
        SetBounds(std::clamp(L, Area.Left, Area.Right - W), std::clamp(T, Area.Top, Area.Bottom - H), W, H);
        return;
    }
    SetBounds(Area.Left, Area.Top, Area.Width(), Area.Height());
}

// Called once a close has been confirmed. The keys must match those RestoreWindowPlace reads; a
// key that is not found there counts as 0.
void TDesignerForm::SaveWindowPlace() {
    vcl::TIniFile Settings(SettingsFileName());
    Settings.WriteInteger("Window", "Left", Left());
    Settings.WriteInteger("Window", "Top", Top());
    Settings.WriteInteger("Window", "Width", Width());
    Settings.WriteInteger("Window", "Height", Height());
    Settings.UpdateFile();
}

// The captions name the step that would be taken, such as "&Undo Add Box", and fall back to the
// bare word when there is none. ShortcutsText has to put the bare words back for this reason.
void TDesignerForm::UpdateUndoItems() {
    FUndoItem->SetEnabled(FHistory->CanUndo());
    FUndoItem->SetCaption(FHistory->CanUndo() ? "&Undo " + FHistory->UndoCaption() : "&Undo");
    FRedoItem->SetEnabled(FHistory->CanRedo());
    FRedoItem->SetCaption(FHistory->CanRedo() ? "&Redo " + FHistory->RedoCaption() : "&Redo");
}

// ---------------------------------------------------------------- menus and tool strip

vcl::TNotifyEvent TDesignerForm::Command(std::function<void()> ARun) {
    // Wraps a command so that the keyboard returns to the surface afterwards, whether it came from
    // a menu, a button or a key. The callable is moved into the closure, which outlives the call
    // that builds it.
    return [this, Run = std::move(ARun)](vcl::TObject*) {
        Run();
        FocusSurface();
        RequestStatus();
    };
}

vcl::TNotifyEvent TDesignerForm::SelectionCommand(int AMin, std::function<void()> ARun) {
    // AMin counts units, so a whole group is one. With a minimum of 2 and one object selected,
    // nothing runs and the message asks for two; a minimum above 2 is worded as three, the highest
    // in use here.
    return Command([this, AMin, Run = std::move(ARun)] {
        // Checked when the command runs: a shortcut may come before the status shows
        // the new selection.
        if (SelectionUnits().Count >= AMin) Run();
        else if (AMin == 1) ShowMessageText("Select an object first");
        else ShowMessageText(std::string("Select at least ") + (AMin == 2 ? "two" : "three") + " objects first");
    });
}

vcl::TMenuItem* TDesignerForm::AddSelectionItem(vcl::TMenuItem* AParent, const std::string& ACaption,
                                                vcl::TShortCut AShortCut, int AMin, std::function<void()> ARun) {
    // The minimum goes to two places: into the command, which tests it when it runs, and beside
    // the item in FSelectionItems, so that the item's state can be set from the selection.
    vcl::TMenuItem* Item = AddMenuItem(AParent, ACaption, AShortCut, SelectionCommand(AMin, std::move(ARun)));
    FSelectionItems.emplace_back(Item, AMin);
    return Item;
}

// Builds headings and separators as well as commands: a shortcut of 0 means no key, the caption
// "-" makes a dividing line, and an empty handler suits an item that opens a submenu. The form
// owns the item; the parent places it in order.
vcl::TMenuItem* TDesignerForm::AddMenuItem(vcl::TMenuItem* AParent, const std::string& ACaption,
                                           vcl::TShortCut AShortCut, vcl::TNotifyEvent AOnClick) {
    auto* Item = new vcl::TMenuItem(this);
    Item->SetCaption(ACaption);
    Item->SetShortCut(AShortCut);
    Item->OnClick = std::move(AOnClick);
    AParent->Add(Item);
    return Item;
}

void TDesignerForm::BuildMenu() {
    using vcl::ShortCut;
    using vcl::ssCtrl;
    using vcl::ssShift;
    FMenu = new vcl::TMainMenu(this);
    vcl::TMenuItem* Root = FMenu->Items();
    // These helpers capture by reference, which is fine because they are used only within this
    // method. The commands stored in items outlive it and therefore capture the form's pointer and
    // copies of values.
    auto Menu = [&](const std::string& ACaption) { return AddMenuItem(Root, ACaption, 0, nullptr); };
    auto Separator = [&](vcl::TMenuItem* AParent) { AddMenuItem(AParent, "-", 0, nullptr); };

    vcl::TMenuItem* File = Menu("&File");
    AddMenuItem(File, "&New", ShortCut('N', {ssCtrl}), Command([this] { NewDesign(); }));
    AddMenuItem(File, "&Open...", ShortCut('O', {ssCtrl}), Command([this] { OpenDesign(); }));
    BuildRecentMenu(File);
    AddMenuItem(File, "&Save", ShortCut('S', {ssCtrl}), Command([this] { SaveDesign(); }));
    AddMenuItem(File, "Save &As...", ShortCut('S', {ssCtrl, ssShift}), Command([this] { SaveDesignAs(); }));
    Separator(File);
    AddSelectionItem(File, "&Export Selection...", ShortCut('E', {ssCtrl}), 1, [this] { ExportSelection(); });
    // Kept in a field, unlike most items: its use does not depend on the selection, so it has no
    // entry in FSelectionItems.
    FExportAllItem = AddMenuItem(File, "Export A&ll...", ShortCut('E', {ssCtrl, ssShift}), Command([this] { ExportPicture(true); }));
    AddMenuItem(File, "&Print...", ShortCut('P', {ssCtrl}), Command([this] { PrintDesign(); }));
    Separator(File);
    // Not wrapped in Command, so no focus change or status request follows the closing.
    AddMenuItem(File, "&Quit", ShortCut('Q', {ssCtrl}), [this](vcl::TObject*) { Close(); });

    vcl::TMenuItem* Edit = Menu("&Edit");
    FUndoItem = AddMenuItem(Edit, "&Undo", ShortCut('Z', {ssCtrl}), Command([this] { FHistory->Undo(); }));
    FRedoItem = AddMenuItem(Edit, "&Redo", ShortCut('Z', {ssCtrl, ssShift}), Command([this] { FHistory->Redo(); }));
    FRedoItem->AddSecondaryShortCut(ShortCut('Y', {ssCtrl}));
    Separator(Edit);
    AddSelectionItem(Edit, "Cu&t", ShortCut('X', {ssCtrl}), 1, [this] { FSurface->CutSelectedCtrls(); });
    AddSelectionItem(Edit, "&Copy", ShortCut('C', {ssCtrl}), 1, [this] { FSurface->CopySelectedCtrls(); });
    FPasteItem = AddMenuItem(Edit, "&Paste", ShortCut('V', {ssCtrl}), Command([this] {
                    // Two outcomes are told apart: a false result means there was nothing to
                    // paste, while an exception means there was a design that could not be used,
                    // and its reason is shown.
                    try {
                        if (!FSurface->PasteCtrls()) ShowMessageText("Nothing to paste");
                    } catch (const vcl::Exception& E) {
                        ShowError("Cannot paste: " + std::string(E.what()) + ".");
                    }
                }));
    AddSelectionItem(Edit, "Dupl&icate", ShortCut('D', {ssCtrl}), 1, [this] { FSurface->DuplicateSelectedCtrls(); });
    Separator(Edit);
    AddMenuItem(Edit, "Add &Box", ShortCut('B', {ssCtrl}), Command([this] { AddBox(); }));
    AddMenuItem(Edit, "Add &Line", ShortCut('L', {ssCtrl}), Command([this] { AddLine(); }));
    AddSelectionItem(Edit, "&Delete", ShortCut(vcl::VK_DELETE, {}), 1, [this] {
        FSurface->DeleteCtrl(-1);
        ShowMessageText("Deleted the selection");
    });
    Separator(Edit);
    AddMenuItem(Edit, "Select &All", ShortCut('A', {ssCtrl}), Command([this] { FSurface->SelectAllCtrls(); }));
    // With the keyboard alone: one object after another, then the arrows move it.
    AddMenuItem(Edit, "Select &Next", ShortCut(vcl::VK_NEXT, {ssCtrl}), Command([this] { SelectNextObject(true); }));
    AddMenuItem(Edit, "Select Pre&vious", ShortCut(vcl::VK_PRIOR, {ssCtrl}), Command([this] { SelectNextObject(false); }));
    FSelectModeItem = AddMenuItem(Edit, "Selection Rectangle &Mode", 0, Command([this] {
                                      // AutoCheck has already switched the tick when the click
                                      // arrives, so Checked() is the new state. The tool button is
                                      // set to match; its own command does the same in the other
                                      // direction.
                                      FSurface->SetSelectMode(FSelectModeItem->Checked());
                                      FSelectModeButton->SetDown(FSelectModeItem->Checked());
                                  }));
    FSelectModeItem->SetAutoCheck(true);

    vcl::TMenuItem* Arrange = Menu("&Arrange");
    auto Align = [&](const std::string& ACaption, vcl::TAlign AAlign) {
        // AAlign is captured by value because the command runs long after this helper's parameter
        // has gone. Two units are the least, since one has nothing to be aligned with.
        AddSelectionItem(Arrange, ACaption, 0, 2, [this, AAlign] { FSurface->AlignSelectedCtrls(AAlign); });
    };
    Align("Align &Left Edges", vcl::alLeft);
    Align("Align &Right Edges", vcl::alRight);
    Align("Align &Top Edges", vcl::alTop);
    Align("Align &Bottom Edges", vcl::alBottom);
    Align("&Centre Horizontally", vcl::alCustom);
    AddSelectionItem(Arrange, "Centre &Vertically", 0, 2, [this] { FSurface->CentreSelectedCtrlsVertically(); });
    Separator(Arrange);
    auto Distribute = [&](const std::string& ACaption, TdzDistributeKind AKind) {
        // Needs three units: between two there is a single gap and nothing to even out.
        AddSelectionItem(Arrange, ACaption, 0, 3, [this, AKind] { FSurface->DistributeSelectedCtrls(AKind); });
    };
    Distribute("Distribute &Horizontally", dkHorzSpacing);
    Distribute("Distribute V&ertically", dkVertSpacing);
    Distribute("Distribute Centres Hori&zontally", dkHorzCentres);
    Distribute("Distribute Centres Verticall&y", dkVertCentres);
    Separator(Arrange);
    AddSelectionItem(Arrange, "Make Same &Width", 0, 2, [this] { FSurface->MakeSelectedCtrlsSameSize(true, false); });
    AddSelectionItem(Arrange, "Make Same He&ight", 0, 2, [this] { FSurface->MakeSelectedCtrlsSameSize(false, true); });
    AddSelectionItem(Arrange, "Make Same &Size", 0, 2, [this] { FSurface->MakeSelectedCtrlsSameSize(true, true); });
    Separator(Arrange);
    AddSelectionItem(Arrange, "Casca&de", 0, 1, [this] { FSurface->CascadeSelectedCtrls(24); });
    Separator(Arrange);
    AddSelectionItem(Arrange, "Bring to &Front", ShortCut(vcl::VK_HOME, {ssCtrl}), 1, [this] { FSurface->BringToFrontCtrl(-1); });
    AddSelectionItem(Arrange, "Send to Bac&k", ShortCut(vcl::VK_END, {ssCtrl}), 1, [this] { FSurface->SendToBackCtrl(-1); });
    Separator(Arrange);
    AddSelectionItem(Arrange, "&Group", ShortCut('G', {ssCtrl}), 2, [this] {
        // Two selected units are not enough to be sure of success: the call also fails when they
        // belong to different groups, which the count does not show, hence the second message.
        if (FSurface->GroupSelectedCtrls()) ShowMessageText("Grouped the selection");
        else ShowMessageText("Select two or more objects (or groups) of the same group first");
    });
    // A plain command without a minimum count, because what matters is whether a group is
    // selected. FUngroupItems gathers this item and the context menu's one so that both can be
    // enabled by that test.
    FUngroupItems.push_back(AddMenuItem(Arrange, "&Ungroup", ShortCut('G', {ssCtrl, ssShift}), Command([this] {
                                            if (FSurface->UngroupSelectedCtrls()) ShowMessageText("Ungrouped the selection");
                                            else ShowMessageText("Select a group first");
                                        })));
    AddSelectionItem(Arrange, "L&ock", 0, 1, [this] {
        // The selected objects are gathered before the first is locked, so that nothing SetLocked
        // does to the selection or the list can disturb the walk.
        std::vector<TdzBaseDragResize*> Selected;
        for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList())
            if (Ctrl->Selected()) Selected.push_back(Ctrl);
        // The bracket makes the whole loop one step to undo, however many objects were selected.
        FHistory->BeginGroup("Lock");
        for (TdzBaseDragResize* Ctrl : Selected) Ctrl->SetLocked(true);
        FHistory->EndGroup();
        ShowMessageText("Locked the selection: clicks pass it by");
    });
    FUnlockAllItem = AddMenuItem(Arrange, "Unlock &All", 0, Command([this] {
                    // Walks every object, locked or not, and groups the changes into one undo
                    // step, as Lock does.
                    FHistory->BeginGroup("Unlock");
                    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) Ctrl->SetLocked(false);
                    FHistory->EndGroup();
                    ShowMessageText("Unlocked every object");
                }));

    vcl::TMenuItem* View = Menu("&View");
    vcl::TMenuItem* ZoomIn = AddMenuItem(View, "Zoom &In", ShortCut(vcl::VK_OEM_PLUS, {ssCtrl}),
                                         Command([this] { ZoomTo(NextZoomStep(FSurface->ZoomValue(), true)); }));
    // The main key and the keypad's key have different codes, so each needs a shortcut of its own.
    // Zoom Out does the same with the minus keys.
    ZoomIn->AddSecondaryShortCut(ShortCut(vcl::VK_ADD, {ssCtrl}));
    vcl::TMenuItem* ZoomOut = AddMenuItem(View, "Zoom &Out", ShortCut(vcl::VK_OEM_MINUS, {ssCtrl}),
                                          Command([this] { ZoomTo(NextZoomStep(FSurface->ZoomValue(), false)); }));
    ZoomOut->AddSecondaryShortCut(ShortCut(vcl::VK_SUBTRACT, {ssCtrl}));
    AddMenuItem(View, "&Actual Size (100 %)", ShortCut('0', {ssCtrl}), Command([this] { ZoomTo(100); }));
    AddMenuItem(View, "Zoom to &Fit", ShortCut('F', {ssCtrl, ssShift}), Command([this] { ZoomToFit(); }));
    Separator(View);
    // The tick is switched by AutoCheck before the command runs, so its new state can be passed
    // straight on to the surface.
    FSmartGuidesItem = AddMenuItem(View, "Smart &Guides", ShortCut('R', {ssCtrl}),
                                   Command([this] { FSurface->SetSnapToObjects(FSmartGuidesItem->Checked()); }));
    FSmartGuidesItem->SetAutoCheck(true);
    BuildViewMenu(View);

    vcl::TMenuItem* Help = Menu("&Help");
    AddMenuItem(Help, "&Keyboard Shortcuts", ShortCut(0x70 /* F1 */, {}), Command([this] { ShowShortcuts(); }));

    SetMenu(FMenu);
}

vcl::TSpeedButton* TDesignerForm::AddToolButton(const std::string& ACaption, int AWidth, vcl::TNotifyEvent AOnClick) {
    auto* Button = new vcl::TSpeedButton(this);
    Button->SetParent(FToolStrip);
    // The left edge of 0 is provisional; LayOutToolStrip gives the button its place and keeps only
    // its width.
    Button->SetBounds(0, 4, AWidth, ToolButtonHeight);
    Button->SetCaption(ACaption);
    Button->OnClick = std::move(AOnClick);
    // The order of FToolItems is the order on the strip, so a button appears where its call stands
    // in BuildToolStrip.
    FToolItems.push_back(Button);
    return Button;
}

// A null entry stands for a gap between groups. Whoever walks FToolItems must test for it before
// using an entry.
void TDesignerForm::AddToolGap() { FToolItems.push_back(nullptr); }

void TDesignerForm::BuildToolStrip() {
    // Greyed while the selection is too small for them.
    auto NeedsSelection = [&](vcl::TSpeedButton* AButton, int AMin) { FSelectionButtons.emplace_back(AButton, AMin); };
    AddToolButton("New", 44, Command([this] { NewDesign(); }));
    AddToolButton("Open", 46, Command([this] { OpenDesign(); }));
    AddToolButton("Save", 44, Command([this] { SaveDesign(); }));
    AddToolGap();
    AddToolButton("Box", 40, Command([this] { AddBox(); }));
    AddToolButton("Line", 40, Command([this] { AddLine(); }));
    NeedsSelection(AddToolButton("Delete", 54, SelectionCommand(1, [this] {
                       FSurface->DeleteCtrl(-1);
                       ShowMessageText("Deleted the selection");
                   })),
                   1);
    AddToolGap();
    NeedsSelection(AddToolButton("Left", 42, SelectionCommand(2, [this] { FSurface->AlignSelectedCtrls(vcl::alLeft); })), 2);
    NeedsSelection(AddToolButton("Right", 46, SelectionCommand(2, [this] { FSurface->AlignSelectedCtrls(vcl::alRight); })), 2);
    NeedsSelection(AddToolButton("Top", 40, SelectionCommand(2, [this] { FSurface->AlignSelectedCtrls(vcl::alTop); })), 2);
    NeedsSelection(AddToolButton("Bottom", 54, SelectionCommand(2, [this] { FSurface->AlignSelectedCtrls(vcl::alBottom); })), 2);
    NeedsSelection(AddToolButton("Centre", 54, SelectionCommand(2, [this] { FSurface->AlignSelectedCtrls(vcl::alCustom); })), 2);
    NeedsSelection(AddToolButton("Cascade", 60, SelectionCommand(1, [this] { FSurface->CascadeSelectedCtrls(24); })), 1);
    NeedsSelection(AddToolButton("Front", 46, SelectionCommand(1, [this] { FSurface->BringToFrontCtrl(-1); })), 1);
    NeedsSelection(AddToolButton("Back", 42, SelectionCommand(1, [this] { FSurface->SendToBackCtrl(-1); })), 1);
    AddToolGap();
    AddToolButton("Zoom -", 54, Command([this] { ZoomTo(NextZoomStep(FSurface->ZoomValue(), false)); }));
    AddToolButton("Zoom +", 54, Command([this] { ZoomTo(NextZoomStep(FSurface->ZoomValue(), true)); }));
    AddToolButton("100 %", 48, Command([this] { ZoomTo(100); }));
    AddToolButton("Fit", 36, Command([this] { ZoomToFit(); }));
    AddToolGap();
    NeedsSelection(AddToolButton("Export", 54, SelectionCommand(1, [this] { ExportSelection(); })), 1);
    AddToolGap();
    // The command reads FSelectModeButton when it is clicked, by which time this assignment has
    // been made. It changes the menu item's tick to match the button.
    FSelectModeButton = AddToolButton("Select mode", 86, Command([this] {
        FSurface->SetSelectMode(FSelectModeButton->Down());
        FSelectModeItem->SetChecked(FSelectModeButton->Down());
    }));
    // A group of one button that may also be released works as a switch: one click presses it, the
    // next lets it up.
    FSelectModeButton->SetGroupIndex(1);
    FSelectModeButton->SetAllowAllUp(true);
    // Needed once by hand, since the strip's resize event may have come before there were any
    // buttons.
    LayOutToolStrip();
}

// Places the buttons from left to right and wraps them into rows. The first three, 44, 46 and 44
// wide, start at 4, 50 and 98 and leave X at 144; the gap after them adds 10 - 2 = 8, so the next
// starts at 152.
void TDesignerForm::LayOutToolStrip() {
    const int Width = std::max(0, FToolStrip->ClientWidth());
    constexpr int Pad = 4, Gap = 2, GroupGap = 10, RowStep = ToolButtonHeight + 2;
    int X = Pad, Y = Pad;
    // A gap is remembered until the next button, so two in a row count as one and a gap at the end
    // takes no room.
    bool GapPending = false;
    for (vcl::TControl* Item : FToolItems) {
        if (Item == nullptr) {
            GapPending = true;
            continue;
        }
        // A gap at the start of a row is dropped, which keeps the first button of each row at the
        // left padding.
        int Left = X + (GapPending && X > Pad ? GroupGap - Gap : 0);
        // A button that does not fit starts the next row.
        if (Left + Item->Width() > Width - Pad && X > Pad) {
            Y += RowStep;
            Left = Pad;
        }
        Item->SetBounds(Left, Y, Item->Width(), ToolButtonHeight);
        X = Left + Item->Width() + Gap;
        GapPending = false;
    }
    const int Height = Y + ToolButtonHeight + Pad;
    // Changing the height raises OnResize, which calls this method again. The comparison ends
    // that: the second pass computes the same height and sets nothing.
    if (FToolStrip->Height() != Height) FToolStrip->SetHeight(Height);
}

// ---------------------------------------------------------------- the design on the surface

int TDesignerForm::ToDesign(int AValue) const {
    // Turns surface pixels into design units: 150 pixels at a zoom of 50 give 300. The zoom is
    // kept at 1 or more so that the division cannot fail, and the product is made in 64 bits
    // before it is clamped to an int.
    const int Zoom = std::max(1, FSurface->ZoomValue());
    return int(std::clamp<std::int64_t>(std::int64_t(AValue) * 100 / Zoom, INT32_MIN, INT32_MAX));
}

// Reads the surface in list order, back to front, using the geometry at 100 %, so a change of zoom
// does not make two captures differ. Lock state and grouping are not part of the result.
TDesign TDesignerForm::CaptureDesign() const {
    TDesign Design;
    const TdzCtrlList* List = FSurface->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        TdzBaseDragResize* Ctrl = List->Items(I);
        TDesignObject O;
        const vcl::TRect Base = Ctrl->BaseBoundsRect();
        O.Left = Base.Left;
        O.Top = Base.Top;
        O.Width = Base.Width();
        O.Height = Base.Height();
        // Each kind fills only its own fields and leaves the others at their defaults, so the
        // comparison of two designs is not disturbed by fields that do not apply.
        if (auto* Box = dynamic_cast<TBoxObject*>(Ctrl)) {
            O.Kind = TDesignObject::Box;
            O.Fill = Box->Fill();
            O.Label = Box->Label();
        } else if (auto* Line = dynamic_cast<TDesignLine*>(Ctrl)) {
            O.Kind = TDesignObject::Line;
            O.Pen = Line->PenColor();
            O.PenWidth = Line->PenWidth();
            O.Rising = Line->Rising();
        } else {
            // An object of neither class has no counterpart in TDesignObject and is left out of
            // the capture.
            continue;
        }
        Design.Objects.push_back(std::move(O));
    }
    return Design;
}

TDesignerForm::TViewState TDesignerForm::CaptureViewState() const {
    TViewState State;
    State.Design = CaptureDesign();
    const TdzCtrlList* List = FSurface->CtrlList();
    // The flags run parallel to the surface's list, one for each object, including those that
    // CaptureDesign leaves out.
    for (int I = 0; I < List->Count(); ++I) State.Selected.push_back(List->Items(I)->Selected());
    State.Zoom = FSurface->ZoomValue();
    return State;
}

// Common to objects made here and objects made by the design stream, so that input on either
// refreshes the status. The count made goes up and is not lowered by a deletion; AddBox and
// AddLine use it to stagger new objects.
void TDesignerForm::Enrol(TdzBaseDragResize* AObject) {
    AObject->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { RequestStatus(); };
    AObject->OnMouseMove = [this](vcl::TObject*, vcl::TShiftState, int, int) { RequestStatus(); };
    AObject->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { RequestStatus(); };
    ++FObjectsMade;
}

void TDesignerForm::MakeBox(const TDesignObject& AObject) {
    // The surface is the owner here, unlike the form, which owns the tools around it.
    auto* Box = new TBoxObject(FSurface, AObject.Fill, AObject.Label);
    // The bounds are set before OnBoundsChanged is assigned, so placing a new box does not itself
    // call the form back.
    Box->SetBounds(AObject.Left, AObject.Top, AObject.Width, AObject.Height);
    // A font of its own, which the surface scales with the zoom: the label keeps its
    // size relative to the box, on the screen and in an export.
    Box->SetParentFont(false);
    // Starts from the form's font, copied while the surface is at whatever zoom it has; the box
    // gets its parent further down.
    Box->Font()->Assign(*Font());
    Box->OnBoundsChanged = [this] { RequestStatus(); };
    Enrol(Box);
    Box->SetParent(FSurface);  // registers with the surface through a posted message
}

void TDesignerForm::MakeLine(const TDesignObject& AObject) {
    auto* Line = new TDesignLine(FSurface);
    Line->SetBounds(AObject.Left, AObject.Top, AObject.Width, AObject.Height);
    Line->SetPenColor(AObject.Pen);
    Line->SetPenWidth(AObject.PenWidth);
    Line->OnBoundsChanged = [this] { RequestStatus(); };
    Enrol(Line);
    Line->SetParent(FSurface);
    // Has to come after SetParent: without a parent SetRising returns at once and the line would
    // keep its falling direction.
    Line->SetRising(AObject.Rising);
}

void TDesignerForm::ShowDesign(const TDesign& ADesign) {
    // A design shown afresh starts a history of its own.
    FHistory->SetPanel(nullptr);
    // Emptying the list returns the surface to 100 %, where the design's geometry holds.
    FSurface->DeleteAllCtrls();
    // Set explicitly as well, so that the objects made below are placed at 100 % even if the list
    // was empty to begin with.
    FSurface->SetZoomValue(100);
    FScroller->HorzScrollBar()->SetPosition(0);
    FScroller->VertScrollBar()->SetPosition(0);
    // The order in the design is the stacking order, so the loop must keep it.
    for (const TDesignObject& O : ADesign.Objects) {
        if (O.Kind == TDesignObject::Box) MakeBox(O);
        else MakeLine(O);
    }
    // The objects join the surface's list in the order they were made: back to front.
    vcl::Application->ProcessMessages();
    // Comes after the messages are handled: by then the objects are on the surface's list, which
    // the history is attached to and the extent is measured from.
    DesignShown();
}

// For objects that the design stream made, which lack the handlers MakeBox and MakeLine attach. At
// most one of the two casts succeeds, and Enrol then adds the mouse handlers.
void TDesignerForm::Watch(TdzBaseDragResize* AObject) {
    if (auto* Box = dynamic_cast<TBoxObject*>(AObject)) Box->OnBoundsChanged = [this] { RequestStatus(); };
    if (auto* Line = dynamic_cast<TDesignLine*>(AObject)) Line->OnBoundsChanged = [this] { RequestStatus(); };
    Enrol(AObject);
}

// The common end of showing a design. The history is attached only now that the objects are in
// place, then marked clean. FSavedDesign is left to the callers, because a sample, a new design
// and an opened file each set it in their own way.
void TDesignerForm::DesignShown() {
    FSurface->DeSelectAllCtrls();
    FHistory->SetPanel(FSurface);
    FHistory->SetClean();
    UpdateUndoItems();
    UpdateSurfaceExtent();
    RequestStatus();
}

void TDesignerForm::AddBox() {
    TDesignObject Box;
    // Near the top-left corner of what is in view, staggered.
    const int Stagger = 24 * (FObjectsMade % 8);
    // A scrolled surface has a negative left edge, so its negation is the distance scrolled in
    // pixels. At 200 % and 300 pixels scrolled that is 150 design units, and the box lands at 190
    // plus the stagger. The stagger runs from 0 to 168 and then starts over.
    Box.Left = ToDesign(-FSurface->Left()) + 40 + Stagger;
    Box.Top = ToDesign(-FSurface->Top()) + 40 + Stagger;
    Box.Width = 120;
    Box.Height = 70;
    Box.Fill = vcl::RGB(255, 214, 153);
    Box.Label = NextBoxLabel();
    MakeBox(Box);
    // The box joins the list through a posted message. Without handling it here, Last() would give
    // the object that was frontmost before, and the undo step would name the wrong one.
    vcl::Application->ProcessMessages();
    // The new box is the frontmost object once enrolled: adding it is an undo step.
    if (FSurface->CtrlList()->Count() > 0) FHistory->RecordAdded({FSurface->CtrlList()->Last()}, "Add Box");
    ShowMessageText("Added a box");
}

// With "Box 2", "Box 9" and "Box x" on the surface the result is "Box 10"; without a numbered box
// it is "Box 1". Numbers freed in between are not used again.
std::string TDesignerForm::NextBoxLabel() const {
    // One more than the highest "Box N" there is: the count of objects skipped numbers
    // for the lines and repeated them after a deletion.
    long long Highest = 0;
    for (const TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        const auto* Box = dynamic_cast<const TBoxObject*>(Ctrl);
        // Lengths from 5 to 13 mean "Box " and one to nine more characters. That guarantees a
        // first digit to look at below and keeps the number far inside what std::stoll can take,
        // so it cannot throw.
        if (!Box || Box->Label().size() < 5 || Box->Label().size() > 13 || Box->Label().compare(0, 4, "Box ") != 0) continue;
        const std::string Digits = Box->Label().substr(4);
        // A label such as "Box 07" or "Box 2a" is not one this method would write, so it does not
        // count.
        if (Digits[0] == '0' || !std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }))
            continue;
        Highest = std::max(Highest, std::stoll(Digits));
    }
    return "Box " + std::to_string(Highest + 1);
}

void TDesignerForm::AddLine() {
    TDesignObject Line;
    Line.Kind = TDesignObject::Line;
    const int Stagger = 24 * (FObjectsMade % 8);
    // Starts 60 units in, where a box starts 40 in, and shares the stagger count with the boxes,
    // so a line and a box added in turn do not begin at the same corner.
    Line.Left = ToDesign(-FSurface->Left()) + 60 + Stagger;
    Line.Top = ToDesign(-FSurface->Top()) + 60 + Stagger;
    Line.Width = 160;
    Line.Height = 90;
    Line.Pen = vcl::clNavy;
    Line.PenWidth = 3;
    MakeLine(Line);
    // As in AddBox, the line has to be on the list before Last() can be taken for it.
    vcl::Application->ProcessMessages();
    if (FSurface->CtrlList()->Count() > 0) FHistory->RecordAdded({FSurface->CtrlList()->Last()}, "Add Line");
    ShowMessageText("Added a line");
}

// ---------------------------------------------------------------- zoom

void TDesignerForm::ZoomTo(int AZoom) {
    // The limits are applied here, so callers may pass a computed zoom without checking it first.
    FSurface->SetZoomValue(std::clamp(AZoom, MinZoom, MaxZoom));
    // A view scrolled past what the design now reaches comes back to its end (to the
    // origin when it fits): else the surface kept covering the old scroll, showing the
    // design cut off beside empty space (Actual Size after a Ctrl+wheel zoom in).
    const vcl::TPoint Range = ObjectsRangeOnScreen();
    // Last is the furthest useful scroll position. With a reach of 900, a view of 600 and, say, a
    // margin of 40 it is 340, so a bar at 500 goes back to 340 while one at 200 stays.
    auto Keep = [](vcl::TControlScrollBar* ABar, std::int64_t AReach, int AView) {
        const std::int64_t Last = std::max<std::int64_t>(0, AReach + SurfaceMargin - AView);
        if (ABar->Position() > Last) ABar->SetPosition(int(Last));
    };
    Keep(FScroller->HorzScrollBar(), Range.X, FScroller->ClientWidth());
    Keep(FScroller->VertScrollBar(), Range.Y, FScroller->ClientHeight());
    // Comes after the bars are moved, because the extent counts the scroll position in: measured
    // earlier, it would keep the surface as large as the old scroll needed.
    UpdateSurfaceExtent();
}

void TDesignerForm::UpdateSurfaceExtent() {
    // The surface covers the view (where it is scrolled to) and the design with room to
    // spare; the scroll box scrolls it when it is larger than the view.
    const vcl::TPoint Range = ObjectsRangeOnScreen();
    // Half the int range leaves room for later sums of a position and an extent, even with a
    // design that reaches very far.
    auto Fit = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, 0, INT32_MAX / 2)); };
    // The larger of what is in view and what the design needs. A view 800 wide scrolled by 300
    // asks for at least 1100, so the surface does not shrink under the present scroll position
    // while objects are being moved.
    const int W = Fit(std::max<std::int64_t>(std::int64_t(FScroller->ClientWidth()) + FScroller->HorzScrollBar()->Position(),
                                             std::int64_t(Range.X) + SurfaceMargin));
    const int H = Fit(std::max<std::int64_t>(std::int64_t(FScroller->ClientHeight()) + FScroller->VertScrollBar()->Position(),
                                             std::int64_t(Range.Y) + SurfaceMargin));
    // Set only on a change: this runs at every status refresh, and most of those alter nothing in
    // the size.
    if (W != FSurface->Width() || H != FSurface->Height()) FSurface->SetBounds(FSurface->Left(), FSurface->Top(), W, H);
}

void TDesignerForm::FocusSurface() {
    // A hidden or disabled window cannot take the focus. Making the surface the active control is
    // done in either case, so that the form has it as its choice.
    if (FSurface->CanFocus()) FSurface->SetFocus();
    SetActiveControl(FSurface);
}

// ---------------------------------------------------------------- files

std::string TDesignerForm::DocumentName() const { return FFileName.empty() ? "Untitled" : BaseName(FFileName); }

// The clean mark is tested first, so the design is captured and compared only when the history
// sees no change. Locking and grouping are absent from the captured design and can be noticed
// through the history alone.
bool TDesignerForm::Modified() const {
    // The history knows of every edit it recorded; objects added since are seen in the design.
    return !FHistory->IsClean() || CaptureDesign() != FSavedDesign;
}

// True means the caller may replace the design or close. Closing, New and Open ask here before
// they change anything.
bool TDesignerForm::ConfirmDiscard() {
    if (!Modified()) return true;
    const int Answer = vcl::MessageDlg("Save the changes to \"" + DocumentName() + "\" first?", vcl::mtConfirmation,
                                       vcl::TMsgDlgButtons() << vcl::mbYes << vcl::mbNo << vcl::mbCancel);
    // A save that is cancelled or fails counts as a refusal, so the design is not thrown away
    // after the user asked to keep it.
    if (Answer == vcl::mrYes) return SaveDesign();
    return Answer == vcl::mrNo;
}

bool TDesignerForm::NewDesign() {
    if (!ConfirmDiscard()) return false;
    ShowDesign(TDesign());
    FFileName.clear();
    // Set beside the emptied surface and the cleared name, so that Modified() compares nothing
    // with nothing.
    FSavedDesign = TDesign();
    ShowMessageText("New design");
    return true;
}

bool TDesignerForm::OpenDesign() {
    // Asked before the file dialog, so a cancel there comes after any save but leaves the design
    // in the window.
    if (!ConfirmDiscard()) return false;
    if (!FFileName.empty()) FOpenDialog->SetFileName(FFileName);
    if (!FOpenDialog->Execute()) return false;
    return OpenFile(FOpenDialog->FileName());
}

bool TDesignerForm::OpenFile(const std::string& APath) {
    if (!LoadFile(APath)) return false;
    // Reached only when the load succeeded; a file that is refused or cancelled does not enter the
    // recent list.
    RememberRecentFile(APath);
    return true;
}

// Reads the file twice: first without a surface, only to check it, then onto the surface. The
// progress is shared out in thousandths, 333 for the check and the rest for the load. The name and
// the saved state change only after the second pass has succeeded.
bool TDesignerForm::LoadFile(const std::string& APath) {
    // A long open shows its progress and can be cancelled (DesignerProgress.cpp).
    TDesignerProgress Progress(this, "Opening " + BaseName(APath));
    try {
        // The file is read and checked whole before the open design is touched.
        LoadDesignFromFile(nullptr, APath, false, Progress.Part(0, 333));
    } catch (const EdzDesignError& E) {
        ShowError(E.Message() + ".\nThe design in the window is unchanged.");
        return false;
    }
    if (Progress.Cancelled()) {
        ShowMessageText("Open cancelled");
        return false;
    }
    // At the read's last word before its objects replace the design in the window, the
    // design shown afresh starts a history of its own, at 100 %; until then a cancel
    // leaves everything as it was.
    bool Replacing = false;
    const TdzDesignProgress Reading = Progress.Part(333, 1000);
    // Passed as the progress callback of the second pass. Returning false asks the reader to stop;
    // the last report, where ADone equals ATotal, is the moment to prepare the surface. The flag
    // keeps a repeated last report from doing that twice.
    const auto Replace = [&](std::size_t ADone, std::size_t ATotal) {
        if (!Reading(ADone, ATotal)) return false;
        if (ADone == ATotal && !Replacing) {
            Replacing = true;
            // The history must let go before the old objects are replaced, else the replacement
            // would be recorded as edits. DesignShown attaches it again, after success or failure.
            FHistory->SetPanel(nullptr);
            FSurface->SetZoomValue(100);
            FScroller->HorzScrollBar()->SetPosition(0);
            FScroller->VertScrollBar()->SetPosition(0);
        }
        return true;
    };
    std::vector<TdzBaseDragResize*> Made;
    try {
        Made = LoadDesignFromFile(FSurface, APath, false, Replace);
    } catch (const EdzDesignError& E) {
        // The file changed since it was checked; the design in the window stands.
        if (Replacing) DesignShown();
        ShowError(E.Message() + ".\nThe design in the window is unchanged.");
        return false;
    }
    // No exception and no last report together mean that the callback returned false: the user
    // cancelled, and the surface was not prepared.
    if (!Replacing) {
        ShowMessageText("Open cancelled");
        return false;
    }
    // The stream made these objects, so the form's handlers have to be attached here.
    for (TdzBaseDragResize* Object : Made) Watch(Object);
    DesignShown();
    FFileName = APath;
    // Captured from the surface, not from the file, so the comparison in Modified() starts from
    // exactly what CaptureDesign will see later.
    FSavedDesign = CaptureDesign();
    ShowMessageText("Opened " + APath);
    return true;
}

bool TDesignerForm::SaveDesign() {
    if (FFileName.empty()) return SaveDesignAs();
    return SaveTo(FFileName);
}

bool TDesignerForm::SaveDesignAs() {
    // The dialog's choice is passed on without touching FFileName; the name changes in SaveTo once
    // the file has been written.
    FSaveDialog->SetFileName(FFileName.empty() ? "design.json" : FFileName);
    if (!FSaveDialog->Execute()) return false;
    return SaveTo(FSaveDialog->FileName());
}

bool TDesignerForm::SaveTo(const std::string& APath) {
    // The progress object lives inside the block, so it has gone before the handler opens the
    // error message.
    try {
        // A long save shows its progress and can be cancelled (DesignerProgress.cpp).
        TDesignerProgress Progress(this, "Saving " + BaseName(APath));
        if (!SaveDesignToFile(FSurface, APath, Progress.Part(0, 1000))) {
            ShowMessageText("Save cancelled; the file on disk is unchanged");
            return false;
        }
    } catch (const EdzDesignError& E) {
        ShowError(E.Message() + ".\nThe file on disk is unchanged.");
        return false;
    }
    // From here on the file is written. The saved state, the clean mark and the removal of the
    // autosaved copy must not come earlier, or a failed save would pass for a finished one.
    FFileName = APath;
    FSavedDesign = CaptureDesign();
    FHistory->SetClean();
    RemoveAutosave();
    RememberRecentFile(APath);
    ShowMessageText("Saved " + APath);
    return true;
}

void TDesignerForm::ExportSelection() { ExportPicture(false); }

// With "/work/plan.json" open and "/out/old.svg" exported last, the whole design is offered as
// "/out/plan.svg" and a selection as "/out/selection.svg".
std::string TDesignerForm::ExportFileName(bool AAll) const {
    // The design's name for the whole design ("plan.json" gives "plan.png"), "design"
    // while it has none, "selection" for a part; in the folder and the format of the
    // last export, else beside the design as a PNG picture.
    std::string Stem = "selection";
    if (AAll) {
        Stem = FFileName.empty() ? "design" : BaseName(FFileName);
        // The ending is taken off only when something remains, so a file named just ".json" keeps
        // its name as the stem.
        if (EndsWith(Stem, ".json") && Stem.size() > 5) Stem.erase(Stem.size() - 5);
    }
    const std::string Last = FExportDialog->FileName();
    const std::string& Where = Last.empty() ? FFileName : Last;
    const std::size_t Slash = Where.find_last_of('/');
    const std::string Folder = Slash == std::string::npos ? std::string() : Where.substr(0, Slash + 1);
    std::string Extension = ".png";
    const std::string LastName = BaseName(Last);
    // A dot in first place belongs to a hidden file's name and starts no extension; such a name
    // leaves the default of ".png".
    if (const std::size_t Dot = LastName.find_last_of('.'); Dot != std::string::npos && Dot > 0)
        Extension = LastName.substr(Dot);
    return Folder + Stem + Extension;
}

void TDesignerForm::ExportPicture(bool AAll) {
    FExportDialog->SetTitle(AAll ? "Export the design" : "Export the selection");
    // Worked out before the dialog opens, since it depends on the name the dialog still holds from
    // the last export.
    FExportDialog->SetFileName(ExportFileName(AAll));
    if (!FExportDialog->Execute()) {
        ShowMessageText("Export cancelled");
        return;
    }
    const std::string Path = FExportDialog->FileName();
    // The name's extension says the format; twice the size is the second filter's.
    const int Index = FExportDialog->FilterIndex();
    // The filter index counts from 1 and decides only when the name has none of the four endings
    // tested below. A name ending in ".svg" under the first filter is therefore written as SVG.
    TdzExportFormat Format = Index == 3 ? efBmp : Index == 4 ? efSvg : Index == 5 ? efPdf : efPng;
    if (EndsWith(Path, ".png")) Format = efPng;
    if (EndsWith(Path, ".bmp")) Format = efBmp;
    if (EndsWith(Path, ".svg")) Format = efSvg;
    if (EndsWith(Path, ".pdf")) Format = efPdf;
    // Both conditions are needed: a name ending in ".bmp" typed under the second filter gives a
    // bitmap at normal size.
    const double Scale = Format == efPng && Index == 2 ? 2.0 : 1.0;
    try {
        if (AAll) FSurface->ExportAllCtrls(Path, Format, Scale);
        else FSurface->ExportSelectedCtrls(Path, Format, Scale);
    } catch (const vcl::Exception& E) {
        ShowError(E.Message() + ".");
        return;
    }
    ShowMessageText(std::string(AAll ? "Exported the design to " : "Exported the selection to ") + Path);
}

void TDesignerForm::PrintDesign() {
    // The job's title, and the name the dialog offers for a PDF file ("plan.pdf").
    vcl::Printer()->SetTitle(FFileName.empty() ? "design" : BaseName(FFileName));
    vcl::TPrintDialog Dialog(this);
    if (!Dialog.Execute()) return;
    try {
        FSurface->PrintCtrls(vcl::Printer());
    } catch (const vcl::Exception& E) {
        ShowError(E.Message() + ".");
        return;
    }
    ShowMessageText("Printed the design");
}

// ---------------------------------------------------------------- status

void TDesignerForm::ShowMessageText(const std::string& AText) {
    FMessage = AText;
    // The state is taken now, so a command has to change the surface first and speak afterwards. A
    // message shown before the change would be cleared at the next refresh, which finds a
    // different state.
    FMessageState = CaptureViewState();
    RequestStatus();
}

void TDesignerForm::ShowError(const std::string& AText) {
    // The dialog waits for an answer; the status line then keeps the first line of the text, as
    // the panel has room for one.
    vcl::MessageDlg(AText, vcl::mtError, vcl::TMsgDlgButtons() << vcl::mbOK);
    const std::size_t Line = AText.find('\n');
    ShowMessageText(Line == std::string::npos ? AText : AText.substr(0, Line));
}

void TDesignerForm::RequestStatus() {
    // A request made while one is waiting is dropped. However many events ask during a drag, one
    // message is in the queue, and it sees the latest state when it is handled.
    if (FStatusPosted) return;
    FStatusPosted = true;
    winapi::PostMessage(Handle(), WM_DESIGNER_STATUS, 0, 0);
}

void TDesignerForm::WndProc(vcl::TMessage& AMessage) {
    if (AMessage.Msg == WM_DESIGNER_RECOVER) {
        OfferRecovery();
        return;
    }
    if (AMessage.Msg == vcl::WM_CLIPBOARDUPDATE) {
        ClipboardChanged();
        return;
    }
    if (AMessage.Msg == WM_BOX_DBLCLICKED) {
        // The parameter carries the box's address as a plain number and is handed on without being
        // used as an object here.
        BoxDoubleClicked(AMessage.WParam);
        return;
    }
    if (AMessage.Msg == WM_DESIGNER_STATUS) {
        // Cleared before the update, so that a request made during it posts a new message instead
        // of being lost.
        FStatusPosted = false;
        UpdateStatus();
        return;
    }
    vcl::TForm::WndProc(AMessage);
}

void TDesignerForm::ClipboardChanged() {
    // Read once per change, not at every refresh: the clipboard of another program is
    // asked across the display.
    FCanPaste = FSurface->CanPaste();
    // Sets the main menu's item; the context menu asks the surface again when it opens.
    FPasteItem->SetEnabled(FCanPaste);
}

void TDesignerForm::UpdateStatus() {
    // Comes first because dragging an object can change how far the design reaches, and the rest
    // of the refresh should see the surface in its new size.
    UpdateSurfaceExtent();
    UpdateRulers();
    const int Zoom = FSurface->ZoomValue();
    FStatusBar->Panels()->Items(0)->SetText("Zoom " + std::to_string(Zoom) + " %");

    // The selection's geometry in design units (at 100 %), whatever the zoom, found in
    // the same walk as what the commands need (one walk: a drag of 100,000 selected
    // objects refreshes the status at every step).
    // A group selected as a whole counts as one, as it does for the commands.
    const TSelectionUnits Units = SelectionUnits();
    const vcl::TRect& R = Units.Bounds;
    std::string Selection = "No selection";
    if (Units.Count > 0) {
        auto Counted = [](int ACount, const std::string& AOne) {
            return std::to_string(ACount) + " " + AOne + (ACount == 1 ? "" : "s");
        };
        // A unit is a whole group or a single object. Three units with two groups among them read
        // "2 groups and 1 object"; either part is left out when its count is zero.
        const int Loose = Units.Count - Units.Groups;
        Selection = Units.Groups == 0 ? Counted(Loose, "object")
                    : Loose == 0      ? Counted(Units.Groups, "group")
                                      : Counted(Units.Groups, "group") + " and " + Counted(Loose, "object");
        // The first sample box alone reads "1 object:  x 40  y 60  w 120  h 70", at any zoom.
        Selection += ":  x " + std::to_string(R.Left) + "  y " + std::to_string(R.Top) + "  w " +
                     std::to_string(R.Width()) + "  h " + std::to_string(R.Height());
    }
    FStatusBar->Panels()->Items(1)->SetText(Selection);

    // A message holds until the design, the selection or the zoom changes.
    if (!FMessage.empty() && CaptureViewState() != FMessageState) FMessage.clear();
    FStatusBar->Panels()->Items(2)->SetText(FMessage);

    // Gives "plan.json * - Designer" while there are unsaved changes and "plan.json - Designer"
    // without them.
    SetCaption(DocumentName() + (Modified() ? " *" : "") + " - Designer");
    UpdateUndoItems();
    // Uses the units counted above instead of walking the selection again, as does the next call.
    UpdateCommandStates(Units);
    RefreshLockMarks(Units.AnyLocked);
    FPropertyPanel->Refresh();
    FLabelEditor->Follow();
}

// ---------------------------------------------------------------- context menu

TdzBaseDragResize* TDesignerForm::ObjectAt(vcl::TPoint AClientPoint) const {
    const TdzCtrlList* List = FSurface->CtrlList();
    // Walks from the end of the list, where the frontmost object is, so the first hit is the one
    // the user sees on top. Locked objects are not skipped, since the menu offers to unlock them.
    for (int I = List->Count() - 1; I >= 0; --I) {
        TdzBaseDragResize* Ctrl = List->Items(I);
        if (!Ctrl->Visible() || !FSurface->PtInResizeCtrl(AClientPoint.X, AClientPoint.Y, Ctrl)) continue;
        // A line may also ask to be hit near its stroke alone. The point is then taken relative to
        // the line's corner, and a miss lets the search go on to what lies behind it.
        if (auto* Line = dynamic_cast<TdzGPResizeLine*>(Ctrl);
            Line && Line->HitTestByStroke() &&
            !Line->PtNearStroke(AClientPoint.X - Line->Left(), AClientPoint.Y - Line->Top()))
            continue;
        return Ctrl;
    }
    return nullptr;
}

void TDesignerForm::BuildContextMenu() {
    FContextMenu = new vcl::TPopupMenu(this);
    vcl::TMenuItem* Root = FContextMenu->Items();
    auto Item = [&](vcl::TMenuItem* AParent, const std::string& ACaption, int AMin, std::function<void()> ARun) {
        // The items get no shortcut, since the main menu already has the keys. A minimum of 0
        // makes a command that needs no selection.
        vcl::TMenuItem* I = AddMenuItem(AParent, ACaption, 0, SelectionCommand(AMin, std::move(ARun)));
        FContextItems.emplace_back(I, AMin);
        return I;
    };
    auto Separator = [&](vcl::TMenuItem* AParent) { AddMenuItem(AParent, "-", 0, nullptr); };
    // A design on the clipboard that cannot be read is refused with a message.
    auto Guarded = [this](std::function<void()> ARun) {
        // Returns a new command around the given one, so that the error is caught when the item is
        // clicked and not while the menu is being built.
        return [this, Run = std::move(ARun)] {
            try {
                Run();
            } catch (const vcl::Exception& E) {
                ShowError("Cannot paste: " + std::string(E.what()) + ".");
            }
        };
    };
    Item(Root, "Cu&t", 1, [this] { FSurface->CutSelectedCtrls(); });
    Item(Root, "&Copy", 1, [this] { FSurface->CopySelectedCtrls(); });
    // The minimum of 0 would leave this item enabled at any time; SurfaceContextPopup sets it
    // separately by what the clipboard holds.
    FPasteHereItem = Item(Root, "&Paste Here", 0, Guarded([this] { FSurface->PasteCtrlsAt(FContextPoint); }));
    Item(Root, "D&uplicate", 1, Guarded([this] { FSurface->DuplicateSelectedCtrls(); }));
    Item(Root, "&Delete", 1, [this] {
        FSurface->DeleteCtrl(-1);
        ShowMessageText("Deleted the selection");
    });
    Separator(Root);
    vcl::TMenuItem* Arrange = AddMenuItem(Root, "A&rrange", 0, nullptr);
    FContextItems.emplace_back(Arrange, 2);  // each of its commands needs two at least
    Item(Arrange, "Align &Left Edges", 2, [this] { FSurface->AlignSelectedCtrls(vcl::alLeft); });
    Item(Arrange, "Align &Right Edges", 2, [this] { FSurface->AlignSelectedCtrls(vcl::alRight); });
    Item(Arrange, "Align &Top Edges", 2, [this] { FSurface->AlignSelectedCtrls(vcl::alTop); });
    Item(Arrange, "Align &Bottom Edges", 2, [this] { FSurface->AlignSelectedCtrls(vcl::alBottom); });
    Item(Arrange, "&Centre Horizontally", 2, [this] { FSurface->AlignSelectedCtrls(vcl::alCustom); });
    Item(Arrange, "Centre &Vertically", 2, [this] { FSurface->CentreSelectedCtrlsVertically(); });
    Separator(Arrange);
    Item(Arrange, "Distribute &Horizontally", 3, [this] { FSurface->DistributeSelectedCtrls(dkHorzSpacing); });
    Item(Arrange, "Distribute V&ertically", 3, [this] { FSurface->DistributeSelectedCtrls(dkVertSpacing); });
    Separator(Arrange);
    Item(Arrange, "Make Same &Size", 2, [this] { FSurface->MakeSelectedCtrlsSameSize(true, true); });
    vcl::TMenuItem* Order = AddMenuItem(Root, "&Order", 0, nullptr);
    FContextItems.emplace_back(Order, 1);
    Item(Order, "Bring to &Front", 1, [this] { FSurface->BringToFrontCtrl(-1); });
    Item(Order, "Send to Bac&k", 1, [this] { FSurface->SendToBackCtrl(-1); });
    Separator(Root);
    Item(Root, "&Group", 2, [this] {
        if (FSurface->GroupSelectedCtrls()) ShowMessageText("Grouped the selection");
        else ShowMessageText("Select two or more objects (or groups) of the same group first");
    });
    // Entered in two lists: the count of one from FContextItems is applied first and then
    // overruled by the test for a group through FUngroupItems.
    FUngroupItems.push_back(Item(Root, "U&ngroup", 1, [this] {
        if (FSurface->UngroupSelectedCtrls()) ShowMessageText("Ungrouped the selection");
        else ShowMessageText("Select a group first");
    }));
    // Shown for a locked object under the pointer: it is unlocked and selected.
    FUnlockHereItem = AddMenuItem(Root, "Un&lock", 0, Command([this] { UnlockContextObject(); }));
    Separator(Root);
    Item(Root, "Select &All", 0, [this] { FSurface->SelectAllCtrls(); });

    FSurface->OnContextPopup = [this](vcl::TObject*, vcl::TPoint AMousePos, bool& AHandled) {
        SurfaceContextPopup(AMousePos, AHandled);
    };
}

void TDesignerForm::SurfaceContextPopup(vcl::TPoint AClientPoint, bool& AHandled) {
    // Claims the event, since the menu is shown from here.
    AHandled = true;
    // With the view zoom the point comes in design units; the menu and Paste Here take
    // the surface's pixels.
    FContextPoint = FSurface->ViewZoom() ? FSurface->ChildScale().PointToScreen(AClientPoint) : AClientPoint;
    TdzBaseDragResize* Hit = ObjectAt(AClientPoint);
    // Remembered for the Unlock command, which runs after the menu has closed; it is null when the
    // object hit is not locked or there is none.
    FContextLocked = Hit && Hit->Locked() ? Hit : nullptr;
    FUnlockHereItem->SetVisible(FContextLocked != nullptr);
    // Empty surface drops the selection, and an object outside it replaces it. A right click on an
    // object that is already selected keeps the whole selection, so the menu can act on several
    // objects.
    if (!Hit) {
        FSurface->DeSelectAllCtrls();
    } else if (!Hit->Selected()) {
        FSurface->DeSelectAllCtrls();
        // A grouped object comes with its group, as a click selects it: the menu's
        // commands (Ungroup among them) take the group.
        std::vector<TdzBaseDragResize*> Members;
        // The outermost group is taken, so a nested member brings in the whole of what it belongs
        // to. An object without a group leaves the list empty and is added alone.
        if (TdzDesignGroup* Group = Hit->Group()) Group->Outermost()->GetCtrls(Members);
        if (Members.empty()) Members.push_back(Hit);
        for (TdzBaseDragResize* Member : Members)
            if (!Member->Locked()) Member->SetSelected(true);
    }
    FocusSurface();
    // Counted after the selection has been adjusted, as the items must reflect what the click has
    // just chosen.
    const TSelectionUnits Units = SelectionUnits();
    for (auto& [Item, Min] : FContextItems) Item->SetEnabled(Units.Count >= Min);
    for (vcl::TMenuItem* Ungroup : FUngroupItems) Ungroup->SetEnabled(Units.HasGroup);
    // Must follow the loop over FContextItems, which has just enabled this item through its
    // minimum of 0.
    FPasteHereItem->SetEnabled(FSurface->CanPaste());
    RequestStatus();
    // FContextPoint is in the surface's pixels at this point, as ClientToScreen needs; the
    // unscaled point would open the menu elsewhere at any zoom but 100 %.
    const vcl::TPoint Screen = FSurface->ClientToScreen(FContextPoint);
    FContextMenu->Popup(Screen.X, Screen.Y);
}

void TDesignerForm::UnlockContextObject() {
    // The object may have gone while the menu was open: it is looked for by address.
    const void* Wanted = FContextLocked;
    FContextLocked = nullptr;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        // An object that has gone or was unlocked meanwhile matches nothing, and the command ends
        // without a change or a message.
        if (Ctrl != Wanted || !Ctrl->Locked()) continue;
        Ctrl->SetLocked(false);
        // The unlocked object becomes the only selected one, so the next command or arrow key
        // applies to it.
        FSurface->DeSelectAllCtrls();
        Ctrl->SetSelected(true);
        ShowMessageText("Unlocked the object");
        return;
    }
}

// ---------------------------------------------------------------- help

std::string TDesignerForm::ShortcutsText() const {
    // Every item of the menus that has a key, in menu order, then the surface's own keys.
    std::string Text;
    // A std::function, because the walk calls itself by name for submenus. It appends to Text and
    // passes the path down, so an item in the File menu becomes "File > Open".
    std::function<void(const vcl::TMenuItem*, const std::string&)> Walk = [&](const vcl::TMenuItem* AItem,
                                                                              const std::string& APath) {
        for (int I = 0; I < AItem->Count(); ++I) {
            const vcl::TMenuItem* Child = AItem->Items(I);
            if (Child->Caption() == "-") continue;
            std::string Caption;
            // Undo and Redo as the commands they are, not the step they would take now.
            const std::string& Shown = Child == FUndoItem ? "&Undo" : Child == FRedoItem ? "&Redo" : Child->Caption();
            for (char C : Shown)
                if (C != '&') Caption += C;
            // Takes off the dots that announce a dialog: "Open..." is listed as "Open".
            if (!Caption.empty() && Caption.back() == '.') Caption.erase(Caption.find_last_not_of('.') + 1);
            const std::string Path = APath.empty() ? Caption : APath + " > " + Caption;
            // A key the menu shows alike twice (the keypad's "+" beside the main one's)
            // is listed once.
            std::vector<std::string> Texts;
            // An item without a key has a shortcut of 0 and adds no line, but its children are
            // still visited below.
            if (Child->ShortCut()) Texts.push_back(vcl::ShortCutToText(Child->ShortCut()));
            for (vcl::TShortCut Other : Child->SecondaryShortCuts())
                if (std::find(Texts.begin(), Texts.end(), vcl::ShortCutToText(Other)) == Texts.end())
                    Texts.push_back(vcl::ShortCutToText(Other));
            // One key a line: the dialog's tab stops keep a column only for short keys.
            for (const std::string& T : Texts) Text += T + "\t" + Path + "\n";
            Walk(Child, Path);
        }
    };
    // The empty path keeps the invisible root out of the text, so the lines start with the names
    // of the top menus.
    Walk(FMenu->Items(), "");
    Text += "\nOn the surface\n";
    // The surface's own keys belong to no menu item and have to be written out by hand; they need
    // changing here when the surface's handling changes.
    Text += "Arrows\tMove the selection by one step\n";
    Text += "Shift+Arrows\tResize the selection by one step\n";
    Text += "Escape\tEnd a drag where it stands (a selection rectangle selects nothing)\n";
    Text += "Ctrl+Click\tAdd an object to the selection; Ctrl+drag: a selection rectangle\n";
    Text += "Alt\tHeld while dragging: no snapping to guides or the grid\n";
    Text += "Wheel\tScroll up and down\n";
    Text += "Shift+Wheel\tScroll left and right\n";
    Text += "Ctrl+Wheel\tZoom in and out about the pointer\n";
    Text += "Right-click\tThe object's menu (cut, copy, paste here, duplicate, arrange, order, group; unlock)\n";
    Text += "Double-click\tEdit a box's label in place (in a group: select the member alone first)\n";
    Text += "Padlock\tMarks a locked object, which clicks pass by (right-click it: Unlock)\n";
    Text += "\nIn the property panel and a label's field\n";
    Text += "Enter\tApply the value (one step to undo) and go back to the surface\n";
    Text += "Escape\tPut the value back and go back to the surface\n";
    return Text;
}

void TDesignerForm::ShowShortcuts() {
    // The text is built anew at each call, so it follows the menus as they stand at that moment.
    vcl::MessageDlg("Keyboard shortcuts\n\n" + ShortcutsText(), vcl::mtInformation, vcl::TMsgDlgButtons() << vcl::mbOK);
}

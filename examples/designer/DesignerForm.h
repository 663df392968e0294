// A small designer: a menu bar and a tool strip of file, editing, arrangement, zoom
// and export commands, a scrollable design surface holding boxes and lines, and a
// status bar with the zoom, the selection's geometry and the last message.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "DesignDocument.h"
#include "DesignerRuler.h"
#include "DesignerSurface.h"
#include "LabelEditor.h"
#include "PropertyPanel.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignHistory.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

class TDesignerForm : public vcl::TForm {
public:
    explicit TDesignerForm(vcl::TComponent* AOwner);
    ~TDesignerForm() override;

    // Opens APath as the program's start does with a file on its command line; false
    // (and the message shown) when the file cannot be opened.
    bool OpenFile(const std::string& APath);
    // Help > Keyboard Shortcuts: every key of the menus and of the surface, one a line
    // ("key<Tab>what it does").
    std::string ShortcutsText() const;

protected:
    void WndProc(vcl::TMessage& AMessage) override;

private:
    // What a message in the status bar was said about: once this changes, it goes.
    struct TViewState {
        TDesign Design;
        std::vector<bool> Selected;
        int Zoom = 100;
        friend bool operator==(const TViewState&, const TViewState&) = default;
    };

    // The window where it was when the designer last closed, if that fits the screen,
    // else over the screen's work area; kept in the user's settings.
    static std::string SettingsFileName();
    void RestoreWindowPlace();
    void SaveWindowPlace();
    void BuildMenu();
    // The menu a right-click on the surface shows: the object under the pointer is
    // selected first (alone, unless it is selected already); on free space nothing is.
    void BuildContextMenu();
    // Autosave and recovery (DesignerRecovery.cpp).
    void StartAutosave();
    void Autosave();
    void RemoveAutosave();
    void OfferRecovery();
    // File > Open Recent (DesignerRecent.cpp): the designs last opened or saved, newest
    // first, kept with the settings; a file that is gone is said so and leaves the list.
    void BuildRecentMenu(vcl::TMenuItem* AFileMenu);
    void RememberRecentFile(const std::string& APath);
    void OpenRecentFile(std::size_t AIndex);
    void ShowRecentFiles();
    void WriteRecentFiles() const;
    void ShowShortcuts();
    void SurfaceContextPopup(vcl::TPoint AClientPoint, bool& AHandled);
    // The context menu's Unlock: the locked object it was opened on, unlocked and selected.
    void UnlockContextObject();
    // The frontmost object that takes a press at AClientPoint (lines near their stroke).
    TdzBaseDragResize* ObjectAt(vcl::TPoint AClientPoint) const;
    void BuildToolStrip();
    vcl::TMenuItem* AddMenuItem(vcl::TMenuItem* AParent, const std::string& ACaption, vcl::TShortCut AShortCut,
                                vcl::TNotifyEvent AOnClick);
    // A menu item of a command on the selection, enabled while AMin objects are selected.
    vcl::TMenuItem* AddSelectionItem(vcl::TMenuItem* AParent, const std::string& ACaption, vcl::TShortCut AShortCut,
                                     int AMin, std::function<void()> ARun);
    vcl::TSpeedButton* AddToolButton(const std::string& ACaption, int AWidth, vcl::TNotifyEvent AOnClick);
    void AddToolGap();
    // Lays the tool buttons out in as many rows as the strip's width needs.
    void LayOutToolStrip();

    // Runs a command, then hands the keyboard back to the surface and refreshes the status.
    vcl::TNotifyEvent Command(std::function<void()> ARun);
    // The same for a command on the selection: with fewer than AMin objects selected it
    // only says so.
    vcl::TNotifyEvent SelectionCommand(int AMin, std::function<void()> ARun);

    // File commands; each false when it did not happen (cancelled or failed).
    bool NewDesign();
    bool OpenDesign();
    bool SaveDesign();
    bool SaveDesignAs();
    bool SaveTo(const std::string& APath);
    // OpenFile without remembering the file among the recent ones (a recovered copy).
    bool LoadFile(const std::string& APath);
    void ExportSelection();
    // The name the export dialog suggests (DesignerForm.cpp).
    std::string ExportFileName(bool AAll) const;
    // The selection's (AAll: every object's) picture in the format the file dialog picks.
    void ExportPicture(bool AAll);
    // Prints the design fitted to a page, through the print dialog.
    void PrintDesign();
    // Asks whether to save unsaved changes; false when the user cancels (or saving fails).
    bool ConfirmDiscard();
    bool Modified() const;

    void AddBox();
    // "Box N" for the next box added: N one above the highest in the design.
    std::string NextBoxLabel() const;
    void AddLine();
    static constexpr int MinZoom = 20, MaxZoom = 1500;
    // Free room kept right of and below the design, so that it can grow by dragging.
    static constexpr int SurfaceMargin = 80;
    void ZoomTo(int AZoom);
    // The largest zoom at which the whole design, from the origin, fits the view with no
    // scroll bar (DesignerView.cpp).
    void ZoomToFit();
    // The right and bottom edges of the design on the surface, in its pixels at the zoom.
    vcl::TPoint ObjectsRangeOnScreen() const;
    // The grid and the rulers (DesignerView.cpp): the rulers and the view's frame
    // around the scroll box, their items in the View menu, the settings they keep.
    void BuildViewTools();
    void BuildViewMenu(vcl::TMenuItem* AViewMenu);
    void SetGridSize(int ASize);
    void ShowRulers(bool AShow);
    void UpdateRulers();
    void SaveViewSettings() const;
    void FocusSurface();
    // The property panel and the in-place label editor (PropertyPanel.h, LabelEditor.h).
    void BuildPropertyEditing();
    // A double click on a box: its label is edited in place when it is the one object
    // selected (a double click on a group's member first opens the group).
    void BoxDoubleClicked(vcl::WPARAM ABox);

    // The design on the surface, geometry at 100 %, back to front.
    TDesign CaptureDesign() const;
    TViewState CaptureViewState() const;
    // Replaces the surface's objects by ADesign's, at 100 %.
    void ShowDesign(const TDesign& ADesign);
    // The end of showing a design afresh: nothing selected, a history of its own, clean.
    void DesignShown();
    // Lets the designer hear of an object's changes (a file's objects, as made ones).
    void Watch(TdzBaseDragResize* AObject);
    void MakeBox(const TDesignObject& AObject);
    void MakeLine(const TDesignObject& AObject);
    void Enrol(TdzBaseDragResize* AObject);
    // A point or extent on the surface at the current zoom in design units (100 %).
    int ToDesign(int AValue) const;

    // Refreshes the status bar, the title, the commands' states and the surface's
    // extent once the current input has been handled (posted, so many changes cost one).
    void RequestStatus();
    void UpdateStatus();
    void UpdateSurfaceExtent();
    void ShowMessageText(const std::string& AText);
    // Undo and Redo name the step they would take, and are enabled when there is one.
    void UpdateUndoItems();
    void ShowError(const std::string& AText);
    std::string DocumentName() const;
    // The selection as things the user chose: objects, and groups selected as a whole
    // (DesignerSelection.cpp).
    struct TSelectionUnits {
        int Count = 0;
        bool HasGroup = false;
        // Of Count, the groups selected as a whole.
        int Groups = 0;
        // Some object of the design, selected or not, is locked.
        bool AnyLocked = false;
        // The selected objects (each member of a group) and their bounds at 100 %.
        int Objects = 0;
        vcl::TRect Bounds;
    };
    TSelectionUnits SelectionUnits() const;
    // Edit > Select Next / Select Previous: the next object (or group) in stacking order
    // after the selection, or before it, alone; the view scrolls to show it.
    void SelectNextObject(bool AForward);
    // Scrolls the view as little as shows ASurfaceRect (the surface's pixels).
    void ScrollIntoView(const vcl::TRect& ASurfaceRect);
    // Greys what the selection (or an empty design) gives nothing to.
    void UpdateCommandStates(const TSelectionUnits& AUnits);
    // Repaints the objects locked or unlocked since the last look, so that their
    // padlock (LockMark.h) comes or goes (DesignerSelection.cpp).
    void RefreshLockMarks(bool AAnyLocked);
    // The clipboard changed (here or in another program): Paste follows what it holds.
    void ClipboardChanged();

    vcl::TMainMenu* FMenu = nullptr;
    vcl::TPanel* FToolStrip = nullptr;
    std::vector<vcl::TControl*> FToolItems;
    vcl::TSpeedButton* FSelectModeButton = nullptr;
    vcl::TScrollBox* FScroller = nullptr;
    TDesignerSurface* FSurface = nullptr;
    vcl::TPanel* FViewArea = nullptr;
    TDesignerRuler* FTopRuler = nullptr;
    TDesignerRuler* FLeftRuler = nullptr;
    vcl::TMenuItem* FShowGridItem = nullptr;
    vcl::TMenuItem* FSnapToGridItem = nullptr;
    vcl::TMenuItem* FRulersItem = nullptr;
    vcl::TMenuItem* FPropertiesItem = nullptr;
    std::vector<std::pair<vcl::TMenuItem*, int>> FGridSizeItems;
    vcl::TStatusBar* FStatusBar = nullptr;
    TdzDesignHistory* FHistory = nullptr;
    TPropertyPanel* FPropertyPanel = nullptr;
    TLabelEditor* FLabelEditor = nullptr;
    // A group's member double-clicked while selected alone, until the button is up
    // (compared by address only: it may go meanwhile).
    const void* FDoubleClickedMember = nullptr;
    vcl::TOpenDialog* FOpenDialog = nullptr;
    vcl::TSaveDialog* FSaveDialog = nullptr;
    vcl::TSaveDialog* FExportDialog = nullptr;

    vcl::TMenuItem* FUndoItem = nullptr;
    vcl::TMenuItem* FRedoItem = nullptr;
    vcl::TMenuItem* FSelectModeItem = nullptr;
    vcl::TMenuItem* FSmartGuidesItem = nullptr;
    vcl::TPopupMenu* FContextMenu = nullptr;
    vcl::TTimer* FAutosaveTimer = nullptr;
    vcl::TMenuItem* FRecentMenu = nullptr;
    std::vector<vcl::TMenuItem*> FRecentItems;
    vcl::TMenuItem* FNoRecentItem = nullptr;
    std::vector<std::string> FRecentFiles;
    // Items of the context menu with the selection each needs (0: none).
    std::vector<std::pair<vcl::TMenuItem*, int>> FContextItems;
    vcl::TMenuItem* FPasteHereItem = nullptr;
    vcl::TMenuItem* FPasteItem = nullptr;
    vcl::TMenuItem* FUnlockHereItem = nullptr;
    // The locked object the context menu was asked for on (compared by address only).
    const void* FContextLocked = nullptr;
    // Whether the clipboard holds a design, as last told (WM_CLIPBOARDUPDATE).
    bool FCanPaste = false;
    winapi::HWND FClipboardListener = nullptr;
    // Where the context menu was asked for, in the surface's client coordinates.
    vcl::TPoint FContextPoint;
    // Buttons of commands that need a selection of at least so many objects.
    std::vector<std::pair<vcl::TSpeedButton*, int>> FSelectionButtons;
    std::vector<std::pair<vcl::TMenuItem*, int>> FSelectionItems;
    // Ungroup, in the menu and the context menu: enabled while a group is selected.
    std::vector<vcl::TMenuItem*> FUngroupItems;
    vcl::TMenuItem* FExportAllItem = nullptr;
    vcl::TMenuItem* FUnlockAllItem = nullptr;

    std::string FFileName;
    TDesign FSavedDesign;
    std::string FMessage;
    TViewState FMessageState;
    bool FStatusPosted = false;
    // The objects locked when the marks were last refreshed (compared by address only:
    // they may have gone since), and whether a step since may have changed that.
    std::unordered_set<const void*> FMarkedLocked;
    bool FLockMarksStale = false;
    int FObjectsMade = 0;
};

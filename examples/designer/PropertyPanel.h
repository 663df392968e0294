// The designer's property panel, docked beside the surface: the selected objects'
// position and size at 100 %, a box's label and fill, a line's pen colour and width.
// A field is blank where the selected objects differ. An edit applies when Enter is
// pressed (or the field is left) to every selected object that has the property, as
// one step of the history; Escape puts the shown value back. Input that is not a
// value of the field is refused with a message and changes nothing.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

class TdzBaseDragResize;
class TdzContainerPanel;
class TdzDesignHistory;
struct TdzArrangedItem;

enum TPropertyField { pfLeft, pfTop, pfWidth, pfHeight, pfLabel, pfFill, pfPenColor, pfPenWidth };
constexpr int PropertyFieldCount = pfPenWidth + 1;

class TPropertyPanel : public vcl::TPanel {
public:
    TPropertyPanel(vcl::TComponent* AOwner, TdzContainerPanel* ASurface, TdzDesignHistory* AHistory);
    ~TPropertyPanel() override;

    // Shows the selection's values afresh; a field the user is typing in keeps its text.
    void Refresh();
    vcl::TEdit* Field(TPropertyField AField) const { return FRows[std::size_t(AField)].Edit; }
    // What the panel shows above the fields: "Nothing selected", "Box", "3 objects".
    std::string Summary() const { return FSummary->Caption(); }

    // A message for the status bar: an edit refused (and why) or applied.
    std::function<void(const std::string&)> OnMessage;
    // Enter or Escape ended an edit: the keyboard can go back to the surface.
    std::function<void()> OnEditDone;

private:
    struct TRow {
        vcl::TLabel* Caption = nullptr;
        vcl::TEdit* Edit = nullptr;
        vcl::TShape* Swatch = nullptr;   // colour fields
        vcl::TButton* Choose = nullptr;  // colour fields: the colour dialog
    };

    void BuildRows();
    TRow MakeRow(TPropertyField AField, const std::string& ACaption, int ALeft, int ATop, int ACaptionWidth,
                 int AEditWidth);
    void AddColourChoice(TPropertyField AField);
    // The selected objects that have AField (boxes for a label, lines for a pen).
    std::vector<TdzBaseDragResize*> Targets(TPropertyField AField) const;
    // The selected objects and the groups selected as a whole, each as one.
    std::vector<TdzArrangedItem> SelectedUnits() const;
    // A geometry value set on every selected object and group (a group as one object).
    void ApplyGeometryToUnits(TPropertyField AField, int AValue, const std::vector<TdzBaseDragResize*>& ACtrls);
    // AField's value of ACtrl as the field shows it.
    static std::string ValueOf(TdzBaseDragResize* ACtrl, TPropertyField AField);
    // The field's text applied to the targets; false (and the message given) when the
    // text is no value of the field.
    bool Apply(TPropertyField AField);
    // Sets AField to the value AText stands for on every target, as one step.
    void ApplyValue(TPropertyField AField, const std::string& AText);
    // The reason AText is no value of AField, or nothing when it is one.
    static std::optional<std::string> Refusal(TPropertyField AField, const std::string& AText);
    void ChooseColour(TPropertyField AField);
    void FieldKeyDown(TPropertyField AField, vcl::WORD& AKey);
    void FieldExit(TPropertyField AField);
    void ShowValue(TPropertyField AField);
    void Say(const std::string& AText);

    TdzContainerPanel* FSurface;
    TdzDesignHistory* FHistory;
    vcl::TLabel* FSummary = nullptr;
    std::array<TRow, PropertyFieldCount> FRows{};
    vcl::TColorDialog* FColourDialog = nullptr;
    // What each field shows of the selection ("" where the objects differ).
    std::array<std::string, PropertyFieldCount> FShown{};
    // Set while an edit is applied: the fields' own changes are not the user's.
    bool FApplying = false;
};

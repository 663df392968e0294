/*
 * Builds a column of fields that shows the position, size, label, fill and pen of the surface's
 * selected objects, and writes edited values back through the design history. Refresh reads the
 * selection, stores each field's text in FShown and puts it into the fields; a blank means that
 * the selected objects differ or that none has the property. Typed text passes from FieldKeyDown
 * or FieldExit to Apply, is checked by Refusal and reaches the objects in ApplyValue, which ends
 * with another Refresh. The colour dialog enters that path at ApplyValue. FApplying is set while
 * values or texts are being set, so that a field losing the keyboard meanwhile does not start a
 * second apply.
 */
#include "PropertyPanel.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "BoxObject.h"
#include "DesignLine.h"
#include "components/dzArrangedItems.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"

namespace {

constexpr int PanelWidth = 196;
constexpr int Pad = 10;
constexpr int RowHeight = 22;
// Rows are 22 high and start 28 apart, which leaves a gap of 6 between them.
constexpr int RowStep = 28;
// Enforced in Refusal only: ApplyValue passes on the number it gets.
constexpr int MaxPenWidth = 100;

// The two texts differ where a caption is clear only under its heading: "Width" under "Line" is
// "Pen Width" in a message, as the box has a width too.
struct TFieldInfo {
    const char* Name;     // in messages and in the step's caption
    const char* Caption;  // beside the field
};
// Indexed by TPropertyField, so the entries must stay in the order of its values. MakeRow also
// tests the first letter of Name, so a new name starting with "P" would be taken for a pen field.
constexpr std::array<TFieldInfo, PropertyFieldCount> Fields = {{
    {"X", "X"},
    {"Y", "Y"},
    {"Width", "W"},
    {"Height", "H"},
    {"Label", "Label"},
    {"Fill", "Fill"},
    {"Pen Colour", "Colour"},
    {"Pen Width", "Width"},
}};

// Relies on the four geometry fields coming first in TPropertyField, with pfHeight the last of
// them.
bool IsGeometry(TPropertyField AField) { return AField <= pfHeight; }
bool IsColour(TPropertyField AField) { return AField == pfFill || AField == pfPenColor; }

// Strips spaces and tabs at both ends; text of nothing else gives an empty string, which both
// parsers refuse.
std::string Trimmed(const std::string& AText) {
    const std::size_t First = AText.find_first_not_of(" \t");
    if (First == std::string::npos) return {};
    return AText.substr(First, AText.find_last_not_of(" \t") - First + 1);
}

// A whole number written in decimal with an optional sign, within 64 bits.
std::optional<std::int64_t> ParseWhole(const std::string& AText) {
    const std::string T = Trimmed(AText);
    std::size_t I = (!T.empty() && (T[0] == '-' || T[0] == '+')) ? 1 : 0;
    // Refuses empty text and a sign on its own. At most 15 digits are taken, leading zeros
    // included, so the sum below cannot overflow 64 bits; the range a field allows is checked
    // later, in Refusal.
    if (I == T.size() || T.size() - I > 15) return std::nullopt;
    std::int64_t Value = 0;
    for (; I < T.size(); ++I) {
        // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isdigit((unsigned char)T[I])) return std::nullopt;
        Value = Value * 10 + (T[I] - '0');
    }
    return T[0] == '-' ? -Value : Value;
}

// "#rrggbb" (the "#" may be left out).
std::optional<vcl::TColor> ParseColour(const std::string& AText) {
    std::string T = Trimmed(AText);
    if (!T.empty() && T[0] == '#') T.erase(0, 1);
    if (T.size() != 6) return std::nullopt;
    unsigned Value = 0;
    for (char C : T) {
        if (!std::isxdigit((unsigned char)C)) return std::nullopt;
        // Each digit shifts the value by four bits: "ff8000" ends as 0xFF8000, which the return
        // splits into red 255, green 128 and blue 0.
        Value = Value * 16 + unsigned(std::isdigit((unsigned char)C) ? C - '0' : std::tolower((unsigned char)C) - 'a' + 10);
    }
    return vcl::RGB(int(Value >> 16), int((Value >> 8) & 0xFF), int(Value & 0xFF));
}

// The inverse of ParseColour, so its result can always be parsed again; ChooseColour depends on
// that. ColorToRGB first turns a system colour into the real one. Red is the lowest byte of a
// TColor, so the bytes are written from low to high: RGB(255, 128, 0) gives "#ff8000".
std::string ColourText(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    // Room for "#", six digits and the closing zero.
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02x%02x%02x", unsigned(C & 0xFF), unsigned((C >> 8) & 0xFF),
                  unsigned((C >> 16) & 0xFF));
    return Text;
}

// A geometry field's value of ABounds (at 100 %).
std::string GeometryText(const vcl::TRect& ABounds, TPropertyField AField) {
    switch (AField) {
        case pfLeft: return std::to_string(ABounds.Left);
        case pfTop: return std::to_string(ABounds.Top);
        case pfWidth: return std::to_string(ABounds.Width());
        default: return std::to_string(ABounds.Height());
    }
}

// ABounds with AField set to AValue.
vcl::TRect WithGeometry(const vcl::TRect& ABounds, TPropertyField AField, int AValue) {
    // Setting an edge moves the rectangle and keeps its size; setting a size keeps the top-left
    // corner. With left 10 and width 30, X = 50 gives 50 to 80, while Width = 50 gives 10 to 60.
    switch (AField) {
        case pfLeft: return vcl::Bounds(AValue, ABounds.Top, ABounds.Width(), ABounds.Height());
        case pfTop: return vcl::Bounds(ABounds.Left, AValue, ABounds.Width(), ABounds.Height());
        case pfWidth: return vcl::Bounds(ABounds.Left, ABounds.Top, AValue, ABounds.Height());
        default: return vcl::Bounds(ABounds.Left, ABounds.Top, ABounds.Width(), AValue);
    }
}

// One thing is named without its number, so AOne is capitalised to stand as the whole summary.
std::string Counted(std::size_t ACount, const char* AOne, const char* AMany) {
    return ACount == 1 ? std::string(AOne) : std::to_string(ACount) + " " + AMany;
}

// "Box", "2 lines", "3 objects" (boxes and lines); groups selected as a whole first,
// each one thing: "Group", "2 groups and 1 box".
std::string SummaryText(std::size_t AGroups, std::size_t ABoxes, std::size_t ALines, std::size_t AOthers) {
    const std::size_t Count = ABoxes + ALines + AOthers;
    std::string Objects;
    // The count equals one kind's count only when there is nothing of another kind; any mixture is
    // called objects.
    if (Count > 0 && Count == ABoxes) Objects = Counted(Count, "Box", "boxes");
    else if (Count > 0 && Count == ALines) Objects = Counted(Count, "Line", "lines");
    else if (Count > 0) Objects = Counted(Count, "Object", "objects");
    // Without groups the loose objects are the whole text. With them, one group, one box and one
    // line give "Group and 2 objects".
    if (AGroups == 0) return Count == 0 ? "Nothing selected" : Objects;
    std::string Text = Counted(AGroups, "Group", "groups");
    if (Count == 0) return Text;
    // "1 box" after the groups, not "Box".
    if (Count == 1) Objects = "1 " + std::string(1, char(std::tolower((unsigned char)Objects[0]))) + Objects.substr(1);
    return Text + " and " + Objects;
}

}  // namespace

// ASurface must have its control list by now: BuildRows ends with a Refresh, which walks it.
TPropertyPanel::TPropertyPanel(vcl::TComponent* AOwner, TdzContainerPanel* ASurface, TdzDesignHistory* AHistory)
    : vcl::TPanel(AOwner), FSurface(ASurface), FHistory(AHistory) {
    SetShowCaption(false);
    SetBevelOuter(vcl::bvNone);
    SetWidth(PanelWidth);
    FColourDialog = new vcl::TColorDialog(this);
    BuildRows();
}

TPropertyPanel::~TPropertyPanel() {
    // The fields' handlers must not reach a panel being destroyed (its children go after).
    for (TRow& Row : FRows) {
        Row.Edit->OnKeyDown = nullptr;
        Row.Edit->OnExit = nullptr;
        // Only the two colour rows have a button. OnEnter can stay, as it captures the field and
        // not the panel.
        if (Row.Choose) Row.Choose->OnClick = nullptr;
    }
}

// Creates a caption and its field, both children of the panel. The handlers capture the field's
// index and not the row, because the row is returned by value and stored in FRows afterwards.
TPropertyPanel::TRow TPropertyPanel::MakeRow(TPropertyField AField, const std::string& ACaption, int ALeft, int ATop,
                                             int ACaptionWidth, int AEditWidth) {
    TRow Row;
    Row.Caption = new vcl::TLabel(this);
    Row.Caption->SetParent(this);
    Row.Caption->SetCaption(ACaption);
    // The caption starts 3 lower than the field, to sit level with the text inside it, and ends at
    // the same bottom.
    Row.Caption->SetBounds(ALeft, ATop + 3, ACaptionWidth, RowHeight - 3);
    Row.Edit = new vcl::TEdit(this);
    Row.Edit->SetParent(this);
    Row.Edit->SetBounds(ALeft + ACaptionWidth, ATop, AEditWidth, RowHeight);
    // A component name cannot hold a space, so the pen fields are put together from parts:
    // "FieldPenColour" and "FieldPenWidth", beside "FieldX" or "FieldLabel".
    Row.Edit->SetName(std::string("Field") + (Fields[std::size_t(AField)].Name[0] == 'P' ? "Pen" : "") +
                      (AField == pfPenColor   ? "Colour"
                       : AField == pfPenWidth ? "Width"
                                              : Fields[std::size_t(AField)].Name));
    Row.Edit->OnKeyDown = [this, AField](vcl::TObject*, vcl::WORD& Key, vcl::TShiftState) { FieldKeyDown(AField, Key); };
    Row.Edit->OnExit = [this, AField](vcl::TObject*) { FieldExit(AField); };
    // A field the keyboard comes to (Tab) has its text selected, to be typed over; a
    // click places the caret afterwards as usual.
    vcl::TEdit* Edit = Row.Edit;
    Row.Edit->OnEnter = [Edit](vcl::TObject*) { Edit->SelectAll(); };
    return Row;
}

// Places everything from the top down, with Y as the running position. Each block adds its own
// height to Y, so a row put in between moves whatever follows it.
void TPropertyPanel::BuildRows() {
    auto Heading = [&](const std::string& ACaption, int ATop) {
        auto* L = new vcl::TLabel(this);
        L->SetParent(this);
        L->SetParentFont(false);
        L->Font()->Assign(*Font());
        L->Font()->SetStyle(vcl::fsBold);
        L->SetCaption(ACaption);
        L->SetBounds(Pad, ATop, PanelWidth - 2 * Pad, 18);
        return L;
    };
    int Y = Pad;
    Heading("Properties", Y);
    Y += 20;
    FSummary = new vcl::TLabel(this);
    FSummary->SetParent(this);
    FSummary->SetBounds(Pad, Y, PanelWidth - 2 * Pad, 18);
    FSummary->SetCaption("Nothing selected");
    Y += 30;

    // Position and size: two pairs side by side.
    Heading("Position and size", Y);
    Y += 24;
    // With the widths above this is (196 - 20 - 12) / 2 = 82, so the pairs start at 10 and 104 and
    // each field is 64 wide after its letter.
    const int PairWidth = (PanelWidth - 2 * Pad - 12) / 2;
    constexpr int LetterWidth = 18;
    // The index serves as both field and grid place: I % 2 is the column and I / 2 the row, so X
    // and Y stand above W and H.
    for (int I = 0; I < 4; ++I) {
        const auto Field = TPropertyField(I);
        const int Left = Pad + (I % 2) * (PairWidth + 12);
        FRows[std::size_t(I)] = MakeRow(Field, Fields[std::size_t(I)].Caption, Left, Y + (I / 2) * RowStep,
                                        LetterWidth, PairWidth - LetterWidth);
    }
    Y += 2 * RowStep + 12;

    constexpr int CaptionWidth = 50;
    const int Wide = PanelWidth - 2 * Pad - CaptionWidth;
    Heading("Box", Y);
    Y += 24;
    FRows[pfLabel] = MakeRow(pfLabel, "Label", Pad, Y, CaptionWidth, Wide);
    Y += RowStep;
    FRows[pfFill] = MakeRow(pfFill, "Fill", Pad, Y, CaptionWidth, Wide);
    // Only after the row is stored in FRows, because the field's bounds are read from there and
    // divided up.
    AddColourChoice(pfFill);
    Y += RowStep + 12;

    Heading("Line", Y);
    Y += 24;
    FRows[pfPenColor] = MakeRow(pfPenColor, "Colour", Pad, Y, CaptionWidth, Wide);
    AddColourChoice(pfPenColor);
    Y += RowStep;
    FRows[pfPenWidth] = MakeRow(pfPenWidth, "Width", Pad, Y, CaptionWidth, 60);
    // Comes last because it touches the summary and every row's field, which must all exist by
    // then.
    Refresh();
}

void TPropertyPanel::AddColourChoice(TPropertyField AField) {
    // A swatch of the colour, the field for its "#rrggbb", and a button for the dialog.
    TRow& Row = FRows[std::size_t(AField)];
    // Taken before the field is narrowed, as all three parts are laid out inside it. A field from
    // 60 to 186 becomes a swatch at 60 to 82, the field at 86 to 156 and the button at 160 to 186.
    const vcl::TRect Field = Row.Edit->BoundsRect();
    constexpr int Swatch = RowHeight, Button = 26, Gap = 4;
    Row.Swatch = new vcl::TShape(this);
    Row.Swatch->SetParent(this);
    Row.Swatch->SetBounds(Field.Left, Field.Top, Swatch, RowHeight);
    Row.Swatch->Pen()->SetColor(vcl::clGray);
    Row.Edit->SetBounds(Field.Left + Swatch + Gap, Field.Top, Field.Width() - Swatch - Button - 2 * Gap, RowHeight);
    Row.Choose = new vcl::TButton(this);
    Row.Choose->SetParent(this);
    Row.Choose->SetCaption("...");
    Row.Choose->SetBounds(Field.Right - Button, Field.Top, Button, RowHeight);
    Row.Choose->OnClick = [this, AField](vcl::TObject*) { ChooseColour(AField); };
}

// The selected objects that have the property AField, in the order of the surface's list: all of
// them for geometry, boxes for label and fill, lines for the pen. The static casts in ApplyValue
// rely on this filter.
std::vector<TdzBaseDragResize*> TPropertyPanel::Targets(TPropertyField AField) const {
    std::vector<TdzBaseDragResize*> Result;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        if (!Ctrl->Selected()) continue;
        const bool Has = IsGeometry(AField) || ((AField == pfLabel || AField == pfFill) && dynamic_cast<TBoxObject*>(Ctrl)) ||
                         ((AField == pfPenColor || AField == pfPenWidth) && dynamic_cast<TdzGPResizeLine*>(Ctrl));
        if (Has) Result.push_back(Ctrl);
    }
    return Result;
}

// The selection as things to arrange, a group selected as a whole being one of them. Refresh and
// ApplyGeometryToUnits both ask here, so the geometry shown and the geometry set belong to the
// same units.
std::vector<TdzArrangedItem> TPropertyPanel::SelectedUnits() const {
    return SelectedArrangedItems(FSurface->CtrlList(), TdzArrangeUnits::OfPanel(FSurface->ZoomValue(), FSurface->ViewZoom()));
}

// The casts are unchecked: the caller must pass a box for label and fill and a line for the pen
// fields. Refresh does so by choosing FirstBox or FirstLine as the source.
std::string TPropertyPanel::ValueOf(TdzBaseDragResize* ACtrl, TPropertyField AField) {
    switch (AField) {
        case pfLeft:
        case pfTop:
        case pfWidth:
        case pfHeight: return GeometryText(ACtrl->BaseBoundsRect(), AField);
        case pfLabel: return static_cast<TBoxObject*>(ACtrl)->Label();
        case pfFill: return ColourText(static_cast<TBoxObject*>(ACtrl)->Fill());
        case pfPenColor: return ColourText(static_cast<TdzGPResizeLine*>(ACtrl)->PenColor());
        case pfPenWidth: return std::to_string(static_cast<TdzGPResizeLine*>(ACtrl)->PenWidth());
    }
    return {};
}

void TPropertyPanel::Refresh() {
    // The first selected object of each kind gives the values; the others are compared
    // with it value by value (text is made once, for what is shown: a selection of
    // 100,000 objects refreshes after every step of a drag).
    std::size_t Boxes = 0, Lines = 0, Others = 0;
    // Once set, an entry stays set for the rest of the pass: lefts of 10, 10 and 25 mark pfLeft,
    // and the X field is left blank.
    std::array<bool, PropertyFieldCount> Differ{};
    TdzBaseDragResize* First = nullptr;
    TBoxObject* FirstBox = nullptr;
    TdzGPResizeLine* FirstLine = nullptr;
    vcl::TRect Geometry;
    bool Grouped = false;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        if (!Ctrl->Selected()) continue;
        // One grouped object is enough to make the second pass below necessary.
        Grouped = Grouped || Ctrl->Group();
        const vcl::TRect B = Ctrl->BaseBoundsRect();
        if (!First) {
            First = Ctrl;
            Geometry = B;
        } else {
            Differ[pfLeft] = Differ[pfLeft] || B.Left != Geometry.Left;
            Differ[pfTop] = Differ[pfTop] || B.Top != Geometry.Top;
            Differ[pfWidth] = Differ[pfWidth] || B.Width() != Geometry.Width();
            Differ[pfHeight] = Differ[pfHeight] || B.Height() != Geometry.Height();
        }
        if (auto* Box = dynamic_cast<TBoxObject*>(Ctrl)) {
            ++Boxes;
            // The first box is only remembered, having nothing to be compared with; the same goes
            // for the first line.
            if (!FirstBox) {
                FirstBox = Box;
                continue;
            }
            Differ[pfLabel] = Differ[pfLabel] || Box->Label() != FirstBox->Label();
            Differ[pfFill] = Differ[pfFill] || Box->Fill() != FirstBox->Fill();
        } else if (auto* Line = dynamic_cast<TdzGPResizeLine*>(Ctrl)) {
            ++Lines;
            if (!FirstLine) {
                FirstLine = Line;
                continue;
            }
            Differ[pfPenColor] = Differ[pfPenColor] || Line->PenColor() != FirstLine->PenColor();
            Differ[pfPenWidth] = Differ[pfPenWidth] || Line->PenWidth() != FirstLine->PenWidth();
        } else {
            ++Others;
        }
    }
    // A group selected as a whole shows (and takes) the geometry of the whole group:
    // its members' own would move them all onto one place.
    // It is one thing to the summary too, as it is to the status bar and the commands.
    std::size_t Groups = 0, LooseBoxes = Boxes, LooseLines = Lines, LooseOthers = Others;
    if (Grouped) {
        const std::vector<TdzArrangedItem> Units = SelectedUnits();
        // The counts start again by unit: three boxes in one group and a loose line were counted
        // as 3 and 1, and now become one group and one line, "Group and 1 line".
        LooseBoxes = LooseLines = LooseOthers = 0;
        for (const TdzArrangedItem& Unit : Units) {
            if (Unit.IsGroup) ++Groups;
            else if (dynamic_cast<TBoxObject*>(Unit.Ctrl)) ++LooseBoxes;
            else if (dynamic_cast<TdzGPResizeLine*>(Unit.Ctrl)) ++LooseLines;
            else ++LooseOthers;
        }
        for (std::size_t I = 0; I < Units.size(); ++I) {
            const vcl::TRect& B = Units[I].Box.Bounds;
            if (I == 0) {
                Geometry = B;
                // The comparison between single objects is dropped, as members of one group nearly
                // always differ. With members at 10 and 50, a group selected alone shows X = 10,
                // the left edge of its bounds.
                for (int F = pfLeft; F <= pfHeight; ++F) Differ[std::size_t(F)] = false;
                continue;
            }
            Differ[pfLeft] = Differ[pfLeft] || B.Left != Geometry.Left;
            Differ[pfTop] = Differ[pfTop] || B.Top != Geometry.Top;
            Differ[pfWidth] = Differ[pfWidth] || B.Width() != Geometry.Width();
            Differ[pfHeight] = Differ[pfHeight] || B.Height() != Geometry.Height();
        }
    }
    for (int I = 0; I < PropertyFieldCount; ++I) {
        const auto Field = TPropertyField(I);
        // Any selected object can supply geometry, but label and fill need a box and the pen
        // fields a line. With no such object Source is null, and the field is blank and disabled.
        TdzBaseDragResize* Source = IsGeometry(Field) ? First : Field <= pfFill ? static_cast<TdzBaseDragResize*>(FirstBox)
                                                                                : FirstLine;
        // Geometry is formatted from the local rectangle and not from Source, since it may be a
        // whole group's bounds. FShown is filled even when the field keeps what is being typed, so
        // that Escape has the current value to put back.
        FShown[std::size_t(I)] = !Source || Differ[std::size_t(I)] ? std::string()
                                 : IsGeometry(Field)               ? GeometryText(Geometry, Field)
                                                                   : ValueOf(Source, Field);
        TRow& Row = FRows[std::size_t(I)];
        Row.Edit->SetEnabled(Source != nullptr);
        if (Row.Choose) Row.Choose->SetEnabled(Source != nullptr);
        if (Row.Swatch) {
            // A blank text does not parse, so the swatch is left unfilled when the colours differ
            // or there is no source.
            const std::optional<vcl::TColor> Colour = ParseColour(FShown[std::size_t(I)]);
            Row.Swatch->Brush()->SetStyle(Colour ? vcl::bsSolid : vcl::bsClear);
            if (Colour) Row.Swatch->Brush()->SetColor(*Colour);
        }
        // What the user is typing stays until it is applied or put back.
        if (!(Row.Edit->Focused() && Row.Edit->Modified())) ShowValue(Field);
    }

    FSummary->SetCaption(SummaryText(Groups, LooseBoxes, LooseLines, LooseOthers));
}

void TPropertyPanel::ShowValue(TPropertyField AField) {
    vcl::TEdit* Edit = FRows[std::size_t(AField)].Edit;
    // Text set again, even the same, loses the selection: a field Tab just came to has
    // its text selected to be typed over (the refresh after the field Tab left runs
    // once the next one has the focus).
    if (Edit->Text() == FShown[std::size_t(AField)]) return;
    // FieldExit returns at once while this is set. It is cleared and not restored, so a caller
    // that holds the flag itself must be done with it first, as ApplyValue is before its Refresh.
    FApplying = true;
    Edit->SetText(FShown[std::size_t(AField)]);
    FApplying = false;
}

void TPropertyPanel::Say(const std::string& AText) {
    if (OnMessage) OnMessage(AText);
}

// Gives the reason why AText cannot be applied, or nothing when it can. The messages start with
// the field's name and have no full stop, because Apply adds an ending.
std::optional<std::string> TPropertyPanel::Refusal(TPropertyField AField, const std::string& AText) {
    const std::string Name = Fields[std::size_t(AField)].Name;
    const TdzDesignLimits Limits = DesignLimits();
    // A label may be any text, the empty one included.
    if (AField == pfLabel) return std::nullopt;
    if (IsColour(AField)) {
        if (ParseColour(AText)) return std::nullopt;
        return Name + " must be a colour written #rrggbb, such as #ff8000";
    }
    const std::optional<std::int64_t> Value = ParseWhole(AText);
    if (!Value) return Name + " must be a whole number";
    // The limits for width and height, and the lower one for the pen width; a position may be
    // negative and gets its own pair below.
    std::int64_t Min = 1, Max = Limits.MaxExtent;
    if (AField == pfLeft || AField == pfTop) Min = -std::int64_t(Limits.MaxCoordinate), Max = Limits.MaxCoordinate;
    if (AField == pfPenWidth) Max = MaxPenWidth;
    // A lower limit of 1 gets the shorter message: a width of 0 answers "Width must be at least
    // 1", while a pen width of 101 answers "Pen Width must lie between 1 and 100".
    if (*Value < Min && Min == 1) return Name + " must be at least 1";
    if (*Value < Min || *Value > Max)
        return Name + " must lie between " + std::to_string(Min) + " and " + std::to_string(Max);
    return std::nullopt;
}

// False only when the text was refused, and then the field is still marked as modified. True also
// covers a field in which nothing was typed, so Enter there simply ends the edit.
bool TPropertyPanel::Apply(TPropertyField AField) {
    vcl::TEdit* Edit = FRows[std::size_t(AField)].Edit;
    if (!Edit->Modified()) return true;  // nothing typed: nothing to apply
    const std::string Text = Edit->Text();
    if (const std::optional<std::string> Why = Refusal(AField, Text)) {
        Say(*Why + "; nothing was changed");
        return false;
    }
    // Must come before ApplyValue: its Refresh leaves a focused, modified field alone, and the
    // value would not be shown in its usual form (" 007 " as "7"). It also keeps the exit that
    // follows Enter from applying the same text again.
    Edit->SetModified(false);
    ApplyValue(AField, Text);
    return true;
}

// Sets one value on every selected object that has the property, as one captioned step. AText must
// already be valid: Apply has it checked by Refusal, and ChooseColour passes text made by
// ColourText.
void TPropertyPanel::ApplyValue(TPropertyField AField, const std::string& AText) {
    const std::vector<TdzBaseDragResize*> Ctrls = Targets(AField);
    if (Ctrls.empty()) return;
    // Parsed once, before any object is changed. The fallbacks only give the variables a value
    // where the text has been checked already.
    const std::int64_t Number = IsGeometry(AField) || AField == pfPenWidth ? ParseWhole(AText).value_or(0) : 0;
    const vcl::TColor Colour = IsColour(AField) ? ParseColour(AText).value_or(vcl::clBlack) : vcl::clBlack;
    const int N = int(Number);
    FApplying = true;
    // One grouped object sends the whole selection through the units, loose objects included, so
    // that they all change in the same step.
    if (IsGeometry(AField) && std::any_of(Ctrls.begin(), Ctrls.end(), [](TdzBaseDragResize* C) { return C->Group(); })) {
        ApplyGeometryToUnits(AField, N, Ctrls);
        FApplying = false;
        Refresh();
        return;
    }
    const std::string Caption = "Set " + std::string(Fields[std::size_t(AField)].Name);
    if (IsGeometry(AField)) {
        // The step keeps the bounds, not every object's whole streamed text.
        FHistory->ChangeGeometry(Ctrls, Caption, [&](TdzBaseDragResize* ACtrl) {
            // Only the edited part is replaced, and the rest is read from each object: X = 50
            // lines up two boxes at 50 while each keeps its own top and size.
            ACtrl->SetBaseBoundsRect(WithGeometry(ACtrl->BaseBoundsRect(), AField, N));
        });
        // Cleared before Refresh, whose ShowValue sets and clears the same flag.
        FApplying = false;
        Refresh();
        return;
    }
    FHistory->ChangeProperties(Ctrls, Caption, [&](TdzBaseDragResize* ACtrl) {
        // The casts hold because Targets chose the objects for this same field.
        switch (AField) {
            case pfLabel: static_cast<TBoxObject*>(ACtrl)->SetCaption(AText); break;
            case pfFill: static_cast<TBoxObject*>(ACtrl)->SetFill(Colour); break;
            case pfPenColor: static_cast<TdzGPResizeLine*>(ACtrl)->SetPenColor(Colour); break;
            case pfPenWidth: static_cast<TdzGPResizeLine*>(ACtrl)->SetPenWidth(N); break;
            default: break;  // geometry: above
        }
    });
    FApplying = false;
    Refresh();
}

void TPropertyPanel::ApplyGeometryToUnits(TPropertyField AField, int AValue, const std::vector<TdzBaseDragResize*>& ACtrls) {
    // Each object on its own and each group as a whole takes the value, a group moving
    // and scaling its members with it; one step keeps every object's geometry before
    // and after.
    const std::string Caption = "Set " + std::string(Fields[std::size_t(AField)].Name);
    // Gathered before anything moves, so each target is worked out from the bounds the unit had at
    // the start.
    const std::vector<TdzArrangedItem> Units = SelectedUnits();
    FHistory->BeginGroup(Caption);
    // The callback changes nothing itself; the loop below places the units, inside the same
    // history group.
    FHistory->ChangeGeometry(ACtrls, Caption, [](TdzBaseDragResize*) {});  // what they file beside
    // The units were gathered before the history calls, so each is looked up in the surface's list
    // just before it is placed. For a group at 10, 20 of 100 x 50, a Width of 200 asks for 10, 20
    // and 200 x 50, and its members are scaled to fit.
    for (const TdzArrangedItem& Unit : Units)
        if (!ArrangedItemGone(Unit, FSurface->CtrlList()))
            PlaceArrangedItemAtBase(Unit, WithGeometry(Unit.Box.Bounds, AField, AValue));
    FHistory->EndGroup();
}

// Enter and Escape are set to 0 to mark them as handled; other keys go on to the field untouched.
void TPropertyPanel::FieldKeyDown(TPropertyField AField, vcl::WORD& AKey) {
    vcl::TEdit* Edit = FRows[std::size_t(AField)].Edit;
    if (AKey == vcl::VK_RETURN) {
        AKey = 0;
        // A refusal returns before OnEditDone, so the keyboard is not handed back and the user can
        // correct the text.
        if (!Apply(AField)) {
            // The refused text stays, selected, to be typed over (Escape puts the value back).
            Edit->SelectAll();
            return;
        }
        if (OnEditDone) OnEditDone();
    } else if (AKey == vcl::VK_ESCAPE) {
        AKey = 0;
        // Puts back the text from the last Refresh, which may be newer than the one the user began
        // to edit.
        ShowValue(AField);
        if (OnEditDone) OnEditDone();
    }
}

// Unlike Enter, a refusal here restores the shown value, since the user has already gone
// elsewhere; the reason has been reported by Apply.
void TPropertyPanel::FieldExit(TPropertyField AField) {
    // Leaving a field applies what was typed in it; what cannot be applied goes.
    if (FApplying) return;
    if (!Apply(AField)) ShowValue(AField);
}

void TPropertyPanel::ChooseColour(TPropertyField AField) {
    // FShown is blank when the selected colours differ, and the dialog then starts at white.
    const std::optional<vcl::TColor> Start = ParseColour(FShown[std::size_t(AField)]);
    FColourDialog->SetColor(Start.value_or(vcl::clWhite));
    // Cancelling leaves the objects as they are and does not report the edit as done.
    if (!FColourDialog->Execute()) return;
    // The colour goes through its text form so that both ways of choosing share ApplyValue. Apply
    // is passed by, because it looks at the field's own text and would do nothing when nothing was
    // typed.
    ApplyValue(AField, ColourText(FColourDialog->Color()));
    if (OnEditDone) OnEditDone();
}

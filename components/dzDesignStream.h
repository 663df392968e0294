// Designs as text: objects stream themselves through one routine for writing and
// reading (DefineProperties), classes are registered by name, and a design is
// written and read as a JSON document (docs/design-format.md). Files, the clipboard
// and the history all use this one stream.
//
// Reading is all-or-nothing: the whole text is checked (syntax, classes, properties,
// types and ranges) before the first object is made, so a text that cannot be read
// raises EdzDesignError and leaves the panel exactly as it was.
//
// Extending the format: a property of an object is one more Property call in its
// class's DefineProperties (a file without it reads the object's default). A new
// member of the document beside "objects" (the place kept for "groups") is read and
// written in dzDesignStream.cpp: WriteDocument writes it after "objects", and the
// reader's top-level switch (ReadTopLevelMember) checks it in the checking pass and
// applies it in the making pass, when the objects it names exist.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"
#include "vcl/Types.h"

class TdzBaseDragResize;
class TdzContainerPanel;
namespace vcl {
class TComponent;
}

// A design that cannot be read (or written): the message says what and where, with
// the JSON path of the first wrong value ("$.objects[3].Width") and its line and
// column, or the line and column of a syntax error. Path() is empty for errors that
// concern no value (a file that cannot be opened); Line() and Column() are 0 then.
class EdzDesignError : public vcl::Exception {
public:
    explicit EdzDesignError(const std::string& AMessage, const std::string& APath = {}, int ALine = 0,
                            int AColumn = 0);
    const std::string& Path() const { return FPath; }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    std::string FPath;
    int FLine;
    int FColumn;
};

// What a design may hold at most; a text beyond these is refused before anything is
// made. A host may change them (SetDesignLimits), for instance to read larger designs.
struct TdzDesignLimits {
    std::size_t MaxObjects = 10'000'000;
    std::size_t MaxTextBytes = std::size_t(1) << 30;  // 1 GiB
    // Geometry at 100 %: |Left|, |Top| and Width, Height (which may not be negative).
    int MaxCoordinate = 1'000'000'000;
    int MaxExtent = 1'000'000'000;
};
TdzDesignLimits DesignLimits();
void SetDesignLimits(const TdzDesignLimits& ALimits);

// The kinds of value a property can have.
enum TdzPropertyKind { pkInteger, pkBoolean, pkNumber, pkText, pkColor, pkChoice };

// Writes or reads the properties an object names in DefineProperties. The same
// routine serves both ways: writing, each call files the value passed; reading, each
// call sets the variable to the value the text holds (or leaves it when the text has
// none), and the object applies it after the call:
//
//     void TBox::DefineProperties(TdzPropertyFiler& AFiler) {
//         TdzBaseDragResize::DefineProperties(AFiler);
//         vcl::TColor Fill = FFill;
//         AFiler.ColorProperty("Fill", Fill);
//         if (AFiler.Reading()) SetFill(Fill);
//     }
//
// A class names the same properties in the same order every time (not depending on
// the object's state): the reader learns a class's properties once and checks every
// text against them before it makes an object. Names are unique within a class;
// "class" is the stream's own.
class TdzPropertyFiler {
public:
    virtual ~TdzPropertyFiler() = default;
    bool Reading() const { return FReading; }

    // Any 32-bit whole number, or one from AMin to AMax.
    void Property(const char* AName, int& AValue);
    void Property(const char* AName, int& AValue, int AMin, int AMax);
    void Property(const char* AName, bool& AValue);
    // A finite number.
    void Property(const char* AName, double& AValue);
    // UTF-8 text; text that is not valid UTF-8 is written with U+FFFD in its place.
    void Property(const char* AName, std::string& AValue);
    // A colour as readable text: "#rrggbb", or the name of a system colour
    // ("clBtnFace"), "clNone" or "clDefault".
    void ColorProperty(const char* AName, vcl::TColor& AValue);
    // One of AChoices, filed as its text; AValue is its index.
    void ChoiceProperty(const char* AName, int& AValue, std::initializer_list<const char*> AChoices);

    // What a class's DefineProperties told of one property.
    struct TProperty {
        const char* Name;
        TdzPropertyKind Kind;
        long long Min, Max;  // integers
        std::initializer_list<const char*> Choices;
    };

protected:
    explicit TdzPropertyFiler(bool AReading) : FReading(AReading) {}
    // Files one property; AValue points to an int, bool, double, std::string,
    // vcl::TColor or int (choice index) by AProperty.Kind.
    virtual void FileProperty(const TProperty& AProperty, void* AValue) = 0;

private:
    bool FReading;
};

// Makes an object of a registered class (given no parent yet).
using TdzDesignClassFactory = std::function<TdzBaseDragResize*(vcl::TComponent* AOwner)>;

// Registers (or replaces) the class AName: the stream writes objects of the type
// AMake makes under that name and reads them back by it. "DragResize"
// (TdzBaseDragResize) and "Line" (TdzGPResizeLine) come registered.
void RegisterDesignClass(const std::string& AName, TdzDesignClassFactory AMake);
template <class T>
void RegisterDesignClass(const std::string& AName) {
    RegisterDesignClass(AName, [](vcl::TComponent* AOwner) -> TdzBaseDragResize* { return new T(AOwner); });
}
// The registered name of ACtrl's class, "" when its class is not registered.
std::string DesignClassName(const TdzBaseDragResize* ACtrl);

// How far a long read or save has come, for a host that shows it: ADone of ATotal,
// rising to ATotal, told about a thousand times over the work (and at its start and
// end). Returning false cancels the work, which then leaves everything as it was (see
// each function). An empty function is never called: nothing can cancel. The host may
// process messages inside it (to show the progress, to see a Cancel button); a panel
// freed meanwhile ends the work as a cancel does.
using TdzDesignProgress = std::function<bool(std::size_t ADone, std::size_t ATotal)>;

// The panel's objects (the selected ones only, with ASelectionOnly, and the locked
// members of the groups they select whole) as a design document, in stacking order,
// at 100 %. Zoom and selection are not filed, so the same
// design gives the same text at any zoom. Raises EdzDesignError for an object whose
// class is not registered.
// AProgress counts the objects written; a cancel gives "".
std::string DesignToText(TdzContainerPanel* APanel, bool ASelectionOnly = false,
                         const TdzDesignProgress& AProgress = {});
// Reads the design in AText onto APanel, replacing its objects (or, with AAppend,
// adding to them above the others), placed at the panel's current zoom. The objects
// made are enrolled in the panel's list before it returns (pending messages are
// processed) and become the selection (two or more also mouse-through, so that a
// drag on any moves them all; locked ones stay out of it). Returns them in list order. With APanel nullptr it
// only checks the text, raising what reading would, and makes nothing.
//
// AProgress counts through the checking pass and then the making of the objects. A
// cancel (possible until the objects made replace or join the panel's) returns
// nothing and leaves the panel as it was: the objects made so far are freed.
std::vector<TdzBaseDragResize*> DesignFromText(TdzContainerPanel* APanel, const std::string& AText,
                                               bool AAppend = false, const TdzDesignProgress& AProgress = {});

// One object's properties as a JSON object ({"class": ..., properties}), and back
// into an existing object of that class: the history records an object before and
// after an operation this way. The text read may hold some properties only; the
// others stay. Raises EdzDesignError (and changes nothing) for a text that does not fit
// the object's class.
std::string ObjectPropertiesToText(TdzBaseDragResize* ACtrl);
void ObjectPropertiesFromText(TdzBaseDragResize* ACtrl, const std::string& AText);
// The same text without the geometry (Left, Top, Width, Height): what the object files
// beyond where it stands. Read back, it leaves the geometry as it is.
std::string ObjectPropertiesBeyondGeometryToText(TdzBaseDragResize* ACtrl);

// DesignToText into AFileName, saved safely: a new file beside it is written, flushed
// and renamed over it, so a failure at any point leaves the previous file whole and no
// temporary file behind (temporary files that a killed save left are removed by the
// next save into that directory). A symbolic link at AFileName is replaced, not
// followed; a replaced file keeps its permissions. Raises EdzDesignError on failure.
// AProgress counts the objects written and then the file; a cancel, possible until the
// new file replaces the old, leaves the old file as it was and returns false.
bool SaveDesignToFile(TdzContainerPanel* APanel, const std::string& AFileName, const TdzDesignProgress& AProgress = {});
// DesignFromText of the regular file AFileName; one that cannot be opened or read, is
// not a regular file or is larger than the limit raises EdzDesignError naming it.
// With APanel nullptr it only reads and checks the file.
std::vector<TdzBaseDragResize*> LoadDesignFromFile(TdzContainerPanel* APanel, const std::string& AFileName,
                                                   bool AAppend = false, const TdzDesignProgress& AProgress = {});

// The surface a soak run works on: a form with a container panel and a scroll box,
// drag-resize objects and lines that report their birth and death, and the soak's own
// record of which objects the panel's list must hold. One world per process.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Forms.h"

namespace soak {

// Posted to the form: its handler frees a random object (or the panel) while the
// operation that posted it lets messages run.
constexpr vcl::UINT SOAK_FREE_MESSAGE = vcl::WM_APP + 77;

class TWorld;

// Either kind of object tells the world when it is born and when its destruction begins.
class TSoakObject : public TdzBaseDragResize {
public:
    explicit TSoakObject(vcl::TComponent* AOwner);
    ~TSoakObject() override;
    int Zoom() const { return ZoomValue(); }
    bool Operating() const { return OperateMouse(); }
};

class TSoakLine : public TdzGPResizeLine {
public:
    explicit TSoakLine(vcl::TComponent* AOwner);
    ~TSoakLine() override;
    int Zoom() const { return ZoomValue(); }
    bool Operating() const { return OperateMouse(); }
};

int ZoomOf(const TdzBaseDragResize* AObject);
bool OperatingOf(const TdzBaseDragResize* AObject);

class TSoakPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    using TdzContainerPanel::DragFlag;
    using TdzContainerPanel::RubberShape;

protected:
    // Learns, as the panel does, whether a registration must enrol its object.
    void WndProc(vcl::TMessage& Message) override;
};

class TSoakForm : public vcl::TForm {
public:
    using vcl::TForm::TForm;

protected:
    void WndProc(vcl::TMessage& Message) override;
};

class TWorld {
public:
    // ASelectionLayer: every panel draws frames and handles with its selection layer.
    explicit TWorld(std::uint64_t ASeed, bool ASelectionLayer = false);
    ~TWorld();

    // Random numbers: a value in [ALow, AHigh], and true with the chance AChance.
    int Int(int ALow, int AHigh);
    bool Chance(double AChance);
    template <class T>
    const T& Pick(const std::vector<T>& AItems) {
        return AItems[std::size_t(Int(0, int(AItems.size()) - 1))];
    }

    // Records one operation before it runs (the failure report shows the last ones).
    void Note(const std::string& AOperation);
    const std::deque<std::string>& Recent() const { return FRecent; }

    // Frees the panel (when there is one) and makes a new one.
    void NewPanel();
    void FreePanel();
    TSoakPanel* Panel() const { return FPanel; }
    bool SelectionLayer() const { return FSelectionLayer; }
    TSoakForm* Form() const { return FForm; }
    vcl::TScrollBox* Box() const { return FBox; }
    const std::string& TempDir() const { return FTempDir; }

    // The living objects, in birth order, and the ones the list must hold.
    std::vector<TdzBaseDragResize*> LiveObjects() const;
    bool IsLive(const TdzBaseDragResize* AObject) const { return FLive.count(AObject) > 0; }
    std::unordered_set<const TdzBaseDragResize*>& Enrolled() { return FEnrolled; }
    TdzBaseDragResize* RandomLive();
    // A random list entry, nullptr for an empty list or no panel.
    TdzBaseDragResize* RandomListed();

    // Birth and death reports of the objects.
    void Born(TdzBaseDragResize* AObject);
    void Died(const TdzBaseDragResize* AObject);
    // The parent each object first had (its frame and handles live there).
    vcl::TWinControl* FirstParent(const TdzBaseDragResize* AObject) const;
    void NoteFirstParent(TdzBaseDragResize* AObject, vcl::TWinControl* AParent);

    // The mouse buttons pressed whose release has not been sent yet (bit per button),
    // and the surface they were pressed on.
    unsigned HeldButtons = 0;
    vcl::TWinControl* HeldOn = nullptr;
    bool ButtonHeld() const { return HeldButtons != 0; }
    void Pressed(vcl::TWinControl* ASurface, vcl::TMouseButton AButton) {
        HeldButtons |= 1u << AButton;
        HeldOn = ASurface;
    }
    void Released(vcl::TMouseButton AButton) {
        HeldButtons &= ~(1u << AButton);
        if (!HeldButtons) HeldOn = nullptr;
    }
    // Set by any operation that let a host handler free things or enrol objects
    // during a walk; the stacking check is then skipped.
    bool Disturbed = false;
    // Every operation is printed as it runs (DZSOAK_TRACE set).
    bool Trace = false;
    // Frees issued by the form's handler, for the report.
    int HostFrees = 0;

private:
    bool FSelectionLayer = false;
    std::mt19937_64 FRandom;
    TSoakForm* FForm = nullptr;
    TSoakPanel* FPanel = nullptr;
    vcl::TScrollBox* FBox = nullptr;
    std::string FTempDir;
    std::deque<std::string> FRecent;
    std::vector<TdzBaseDragResize*> FBirthOrder;
    std::unordered_set<const TdzBaseDragResize*> FLive;
    std::unordered_set<const TdzBaseDragResize*> FEnrolled;
    std::unordered_map<const TdzBaseDragResize*, vcl::TWinControl*> FFirstParents;
};

// The world of this process (set while a TWorld exists).
TWorld& World();

// Checks every invariant; on a violation returns its description, else "".
std::string CheckInvariants(TWorld& AWorld);

// Runs one random operation.
void RandomStep(TWorld& AWorld);

}  // namespace soak

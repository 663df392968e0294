// The host's own changes of what objects file, recorded as steps of the history.
#include <optional>
#include <unordered_set>
#include <vector>

#include "components/dzBaseDragResize.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"

namespace {

// Ends the group on every way out, unless the history went meanwhile.
class TGroupScope {
public:
    TGroupScope(TdzDesignHistory* AHistory, const std::string& ACaption) : FHistory(AHistory), FAlive(AHistory) {
        FHistory->BeginGroup(ACaption);
    }
    ~TGroupScope() {
        if (FAlive) FHistory->EndGroup();
    }
    TGroupScope(const TGroupScope&) = delete;
    TGroupScope& operator=(const TGroupScope&) = delete;

private:
    TdzDesignHistory* FHistory;
    vcl::TWeakRef<TdzDesignHistory> FAlive;
};

// Weak references to the objects of ACtrls (nullptr entries left out).
std::vector<vcl::TWeakRef<TdzBaseDragResize>> WeakRefsTo(const std::vector<TdzBaseDragResize*>& ACtrls) {
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> Refs;
    Refs.reserve(ACtrls.size());
    for (TdzBaseDragResize* Ctrl : ACtrls)
        if (Ctrl) Refs.emplace_back(Ctrl);
    return Refs;
}

}  // namespace

void TdzDesignHistory::ChangeProperties(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption,
                                        const std::function<void(TdzBaseDragResize*)>& AChange) {
    // AChange may free objects of the list, or the history itself.
    const std::vector<vcl::TWeakRef<TdzBaseDragResize>> Ctrls = WeakRefsTo(ACtrls);
    const vcl::TWeakRef<TdzDesignHistory> Alive(this);
    const bool Record = FPanel && !FApplying;
    std::optional<TGroupScope> Group;
    if (Record) Group.emplace(this, ACaption);
    // The objects whose properties the open step keeps already (an enclosing group's
    // step): their first text stays the one before. A set, so that a change of many
    // objects costs no search per object.
    std::unordered_set<const TdzBaseDragResize*> Kept;
    if (Record)
        for (const TPropertiesChange& P : FPending.Properties) Kept.insert(P.Ctrl);
    for (const vcl::TWeakRef<TdzBaseDragResize>& Weak : Ctrls) {
        TdzBaseDragResize* Ctrl = Weak.Get();
        if (!Ctrl) continue;
        if (Record && Alive && FPendingOpen && FPanel && Ctrl->Parent() == FPanel && Kept.insert(Ctrl).second &&
            !DesignClassName(Ctrl).empty()) {
            const unsigned char Flips = FlipsOf(Ctrl);
            FPending.Properties.push_back({Ctrl, Flips, Flips, ObjectPropertiesToText(Ctrl), {}});
            Ref(Ctrl);
        }
        AChange(Ctrl);
    }
}

void TdzDesignHistory::ChangeGeometry(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption,
                                      const std::function<void(TdzBaseDragResize*)>& AChange) {
    // AChange may free objects of the list, or the history itself.
    const std::vector<vcl::TWeakRef<TdzBaseDragResize>> Ctrls = WeakRefsTo(ACtrls);
    std::optional<TGroupScope> Group;
    if (FPanel && !FApplying) {
        Group.emplace(this, ACaption);
        // Each bounds change records itself; this keeps what the objects file beside.
        RecordFiledProperties();
    }
    for (const vcl::TWeakRef<TdzBaseDragResize>& Weak : Ctrls)
        if (TdzBaseDragResize* Ctrl = Weak.Get()) AChange(Ctrl);
}

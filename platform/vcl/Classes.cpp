#include "vcl/Classes.h"

#include <algorithm>
#include <cstddef>

#include "qt/PointerSet.h"

namespace vcl {

// The partners of a component's free notifications. Most components have one or two:
// those stand in a short vector in the order they came, and the last one is told
// first. A component watched by thousands (a panel by its objects) keeps them hashed.
struct TComponent::TFreeNotifies {
    // The ninth distinct partner moves the whole list into Many. There is no way back: a set that
    // shrinks stays hashed.
    static constexpr std::size_t kFew = 8;
    std::vector<TComponent*> Few;
    std::unique_ptr<dzqt::PointerSet<TComponent>> Many;

    bool empty() const { return Many ? Many->empty() : Few.empty(); }
    void insert(TComponent* AComponent) {
        if (Many) {
            Many->insert(AComponent);
            return;
        }
        if (std::find(Few.begin(), Few.end(), AComponent) != Few.end()) return;
        if (Few.size() < kFew) {
            Few.push_back(AComponent);
            return;
        }
        Many = std::make_unique<dzqt::PointerSet<TComponent>>();
        for (TComponent* Partner : Few) Many->insert(Partner);
        Many->insert(AComponent);
        // Swapping with an empty vector gives the memory back, which clear() would keep.
        std::vector<TComponent*>().swap(Few);
    }
    void erase(const TComponent* AComponent) {
        if (Many) {
            Many->erase(AComponent);
            return;
        }
        const auto It = std::find(Few.begin(), Few.end(), AComponent);
        if (It != Few.end()) Few.erase(It);
    }
    // Takes one partner out; the set is not empty.
    TComponent* Take() {
        TComponent* Partner;
        if (Many) {
            Partner = const_cast<TComponent*>(Many->Any());
            Many->erase(Partner);
        } else {
            Partner = Few.back();
            Few.pop_back();
        }
        return Partner;
    }
};

// The owned components in the order they were inserted. Components usually go in that
// order (an owner freeing its objects first to last) or in reverse, near one end: a
// removal shifts the shorter side, the few before it or the few after it. The slots
// left at the front are reclaimed once they are half the storage, so that a removal
// near the front costs no more than one near the back.
class TOwnedComponents {
public:
    std::size_t size() const { return FItems.size() - FHead; }
    bool empty() const { return size() == 0; }
    TComponent* operator[](std::size_t AIndex) const { return FItems[FHead + AIndex]; }
    TComponent* back() const { return FItems.back(); }
    void push_back(TComponent* AComponent) { FItems.push_back(AComponent); }
    void pop_back() {
        FItems.pop_back();
        if (empty()) Reset();
    }
    // Searched from both ends at once.
    void Remove(const TComponent* AComponent) {
        for (std::size_t Front = FHead, Back = FItems.size(); Front < Back; ++Front) {
            if (FItems[Front] == AComponent) {
                RemoveAt(Front);
                return;
            }
            if (FItems[--Back] == AComponent) {
                RemoveAt(Back);
                return;
            }
        }
    }

private:
    void RemoveAt(std::size_t AIndex) {
        const auto Begin = FItems.begin();
        if (AIndex - FHead >= FItems.size() - 1 - AIndex) {
            FItems.erase(Begin + std::ptrdiff_t(AIndex));
        } else {
            std::move_backward(Begin + std::ptrdiff_t(FHead), Begin + std::ptrdiff_t(AIndex),
                               Begin + std::ptrdiff_t(AIndex) + 1);
            FItems[FHead++] = nullptr;
            if (FHead * 2 >= FItems.size()) {
                FItems.erase(FItems.begin(), FItems.begin() + std::ptrdiff_t(FHead));
                FHead = 0;
            }
        }
        if (empty()) Reset();
    }
    void Reset() {
        FItems.clear();
        FHead = 0;
    }

    std::vector<TComponent*> FItems;
    std::size_t FHead = 0;  // slots before it are gone
};

struct TComponent::TExtras {
    TOwnedComponents Components;
    TFreeNotifies Partners;
    std::string Name;
};

// For writers only: readers test FExtras first, so that asking a question does not allocate the
// block.
TComponent::TExtras& TComponent::Extras() {
    if (!FExtras) FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

void FreeAndNil(TObject*& AObject) {
    TObject* Object = AObject;
    // Cleared before the object runs any code, so a handler that looks at the caller's pointer
    // during the destruction finds null.
    AObject = nullptr;
    Free(Object);
}

void Free(TObject* AObject) {
    if (!AObject) return;
    AObject->BeforeDestruction();
    delete AObject;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

namespace {

// The innermost live watch; each knows the one around it.
TDestructionWatch* gInnermostWatch = nullptr;
// Every live log, the newest first.
TDestructionLog* gLogs = nullptr;

}  // namespace

TDestructionWatch::TDestructionWatch(const TComponent* AComponent)
    : FComponent(AComponent), FOuter(gInnermostWatch) {
    // Watches form a stack, so they must end in the reverse order of their creation: the
    // destructor simply puts the outer one back.
    gInnermostWatch = this;
}

TDestructionWatch::~TDestructionWatch() { gInnermostWatch = FOuter; }

TDestructionLog::TDestructionLog() : FNext(gLogs) {
    if (gLogs) gLogs->FPrev = this;
    gLogs = this;
}

TDestructionLog::~TDestructionLog() {
    (FPrev ? FPrev->FNext : gLogs) = FNext;
    if (FNext) FNext->FPrev = FPrev;
}

void TComponent::ExpireWeakRefs() {
    if (FComponentState & WeakRefsExpired) return;
    FComponentState |= WeakRefsExpired;
    for (TDestructionLog* Log = gLogs; Log; Log = Log->FNext) Log->FDestroyed.insert(this);
    TLife* Life = FLife;
    if (!Life) return;
    FLife = nullptr;
    Life->Alive = false;
    if (Life->Refs == 0) delete Life;
}

TWeakRefBase::TWeakRefBase(const TComponent* AComponent) {
    if (!AComponent) return;
    // A component whose references have expired gets no new block: it is going away.
    if (!AComponent->FLife) {
        if (AComponent->FComponentState & TComponent::WeakRefsExpired) return;
        AComponent->FLife = new TComponent::TLife();
    }
    FLife = AComponent->FLife;
    ++FLife->Refs;
}

TWeakRefBase& TWeakRefBase::operator=(const TWeakRefBase& AOther) {
    if (FLife == AOther.FLife) return *this;
    Release();
    FLife = AOther.FLife;
    if (FLife) ++FLife->Refs;
    return *this;
}

void TWeakRefBase::Release() {
    TComponent::TLife* Life = FLife;
    FLife = nullptr;
    if (Life && --Life->Refs == 0 && !Life->Alive) delete Life;
}

TComponent::~TComponent() {
    for (TDestructionWatch* Watch = gInnermostWatch; Watch; Watch = Watch->FOuter)
        if (Watch->FComponent == this) Watch->FDestroyed = true;
    MarkDestroying();
    ExpireWeakRefs();
    // Partners first: they forget this component before anything else goes.
    while (FExtras && !FExtras->Partners.empty()) {
        TComponent* Partner = FExtras->Partners.Take();
        if (Partner->FExtras) Partner->FExtras->Partners.erase(this);
        Partner->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

int TComponent::ComponentCount() const { return FExtras ? int(FExtras->Components.size()) : 0; }

TComponent* TComponent::Components(int AIndex) const {
    if (AIndex < 0 || AIndex >= ComponentCount())
        throw EListError("Component index out of range: " + std::to_string(AIndex));
    return FExtras->Components[std::size_t(AIndex)];
}

const std::string& TComponent::Name() const {
    static const std::string NoName;
    return FExtras ? FExtras->Name : NoName;
}

void TComponent::SetName(const std::string& AName) {
    // An empty name for a component without the extra block is already what Name() reports, so
    // nothing is allocated.
    if (FExtras || !AName.empty()) Extras().Name = AName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // A component has one owner at most; the old one is told of the removal before the new one is
    // told of the insertion.
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Extras().Components.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    FExtras->Components.Remove(AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (FExtras && !FExtras->Components.empty()) {
        // Taken off the list and cut from its owner before it is freed, so its destructor does not
        // come back through RemoveComponent. The list is read again each time because a destructor
        // may remove other components.
        TComponent* Instance = FExtras->Components.back();
        FExtras->Components.pop_back();
        Instance->FOwner = nullptr;
        Free(Instance);
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Recorded on both sides; insert ignores a partner that is already there, so asking twice is
    // harmless.
    Extras().Partners.insert(AComponent);
    AComponent->Extras().Partners.insert(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    if (FExtras) FExtras->Partners.erase(AComponent);
    if (AComponent->FExtras) AComponent->FExtras->Partners.erase(this);
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace vcl

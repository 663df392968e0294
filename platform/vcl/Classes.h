// Objects, components and ownership.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "vcl/SysUtils.h"
#include "vcl/Types.h"

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
    // Runs before the destructor when an owner or the application frees the object,
    // while every override is still reachable (a destructor cannot reach them).
    virtual void BeforeDestruction() {}
};

// Frees AObject the way its owner would: BeforeDestruction, then delete. Null is ignored.
void FreeAndNil(TObject*& AObject);
void Free(TObject* AObject);

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An event member that holds its handler, a std::function F, apart: a pointer while no
// handler is assigned, where F itself takes four. It is assigned, tested, called and
// read back as F is (an empty F assigned leaves it unassigned).
template <class F>
class TEventSlot;

template <class R, class... A>
class TEventSlot<std::function<R(A...)>> {
public:
    using TFunction = std::function<R(A...)>;

    TEventSlot() = default;
    TEventSlot(std::nullptr_t) {}
    TEventSlot(const TEventSlot& AOther) { *this = AOther; }
    TEventSlot(TEventSlot&&) noexcept = default;
    template <class G>
        requires(!std::is_same_v<std::decay_t<G>, TEventSlot> && !std::is_same_v<std::decay_t<G>, std::nullptr_t> &&
                 std::is_constructible_v<TFunction, G>)
    TEventSlot(G&& AHandler) {
        *this = std::forward<G>(AHandler);
    }

    TEventSlot& operator=(const TEventSlot& AOther) {
        if (this != &AOther) FHandler = AOther.FHandler ? std::make_unique<TFunction>(*AOther.FHandler) : nullptr;
        return *this;
    }
    TEventSlot& operator=(TEventSlot&&) noexcept = default;
    TEventSlot& operator=(std::nullptr_t) {
        FHandler.reset();
        return *this;
    }
    template <class G>
        requires(!std::is_same_v<std::decay_t<G>, TEventSlot> && !std::is_same_v<std::decay_t<G>, std::nullptr_t> &&
                 std::is_constructible_v<TFunction, G>)
    TEventSlot& operator=(G&& AHandler) {
        TFunction Handler(std::forward<G>(AHandler));
        if (Handler)
            FHandler = std::make_unique<TFunction>(std::move(Handler));
        else
            FHandler.reset();
        return *this;
    }

    explicit operator bool() const { return FHandler != nullptr; }
    // Without a handler this throws std::bad_function_call, as F does.
    R operator()(A... AArgs) const {
        if (!FHandler) throw std::bad_function_call();
        return (*FHandler)(std::forward<A>(AArgs)...);
    }
    operator TFunction() const { return FHandler ? *FHandler : TFunction(); }
    friend bool operator==(const TEventSlot& ASlot, std::nullptr_t) { return !ASlot.FHandler; }

private:
    std::unique_ptr<TFunction> FHandler;
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading = 1, csDestroying = 2, csDesigning = 4 };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const;
    TComponent* Components(int AIndex) const;
    const std::string& Name() const;
    void SetName(const std::string& AName);
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    bool Destroying() const { return (FComponentState & csDestroying) != 0; }
    // Whether weak references to the component still read it: its destruction has not
    // yet reached ExpireWeakRefs.
    bool WeakRefsLive() const { return (FComponentState & WeakRefsExpired) == 0; }

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last created first.
    void DestroyComponents();

    // Asks for Notification(this-or-AComponent, opRemove) when AComponent is freed; mutual.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

protected:
    // Told when a component this one owns, or one it asked to be notified about,
    // is inserted or removed. Runs while the departing component is being destroyed:
    // compare its address, never call into it.
    virtual void Notification(TComponent* AComponent, TOperation AOperation);
    // Marks the component as being destroyed (idempotent).
    void MarkDestroying() { FComponentState |= csDestroying; }
    // Every TWeakRef to this component reads null from now on (idempotent). The base
    // destructor does it last; a class whose destructor runs handlers or frees what
    // could look back at it does it first.
    void ExpireWeakRefs();

private:
    TComponent* FOwner = nullptr;
    // What only some components have: owned components (in creation order), the
    // partners of FreeNotification (told of this component's destruction, and telling
    // it of theirs) and a name. Created when first needed: most components of a large
    // surface own nothing, watch nothing and have no name.
    struct TFreeNotifies;
    struct TExtras;
    std::unique_ptr<TExtras> FExtras;
    TExtras& Extras();
    int FTag = 0;
    int FComponentState = 0;
    // Shared with the weak references to this component; made by the first of them.
    friend class TWeakRefBase;
    struct TLife {
        int Refs = 0;
        bool Alive = true;
    };
    mutable TLife* FLife = nullptr;
    // In FComponentState beside the public states: ExpireWeakRefs has run.
    static constexpr int WeakRefsExpired = 0x100;
};

// The untyped half of TWeakRef: a counted share of a component's life block.
class TWeakRefBase {
public:
    TWeakRefBase() = default;
    explicit TWeakRefBase(const TComponent* AComponent);
    TWeakRefBase(const TWeakRefBase& AOther) : FLife(AOther.FLife) { if (FLife) ++FLife->Refs; }
    TWeakRefBase& operator=(const TWeakRefBase& AOther);
    ~TWeakRefBase() { Release(); }
    // Whether the component referred to is neither destroyed nor being destroyed.
    bool Alive() const { return FLife && FLife->Alive; }

protected:
    void Release();

private:
    TComponent::TLife* FLife = nullptr;
};

// A reference to a component that reads as null once the component's destruction has
// begun, for code that keeps a component across handlers that may free it: a walk over
// objects that lets messages run, a drag that outlives a click. Copying is cheap; many
// references to one component share one small block, and a component nobody refers to
// carries only a null pointer for it.
template <class T>
class TWeakRef : public TWeakRefBase {
public:
    TWeakRef() = default;
    TWeakRef(T* AComponent) : TWeakRefBase(AComponent), FComponent(AComponent) {}
    T* Get() const { return Alive() ? FComponent : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Alive(); }
    void Reset() {
        Release();
        FComponent = nullptr;
    }

private:
    T* FComponent = nullptr;
};

// Learns whether a component is destroyed while the watch lives, without asking the
// component for anything: for code that runs handlers and must know whether its own
// object survived them. Watches live on the stack and nest; while no component is
// destroyed they cost nothing.
class TDestructionWatch {
public:
    explicit TDestructionWatch(const TComponent* AComponent);
    ~TDestructionWatch();
    TDestructionWatch(const TDestructionWatch&) = delete;
    TDestructionWatch& operator=(const TDestructionWatch&) = delete;
    bool Destroyed() const { return FDestroyed; }

private:
    friend class TComponent;
    const TComponent* FComponent;
    bool FDestroyed = false;
    TDestructionWatch* FOuter;
};

// Learns, by address, which components' weak references expire while the log lives
// (their destruction began): for a walk over many components that runs handlers in
// between, in place of a weak reference to each. Logs nest in any order; while no
// component is destroyed they cost nothing.
class TDestructionLog {
public:
    TDestructionLog();
    ~TDestructionLog();
    TDestructionLog(const TDestructionLog&) = delete;
    TDestructionLog& operator=(const TDestructionLog&) = delete;
    // AComponent is compared by address, never read: it may be gone, and its address
    // taken by a component made since.
    bool Destroyed(const TComponent* AComponent) const {
        return !FDestroyed.empty() && FDestroyed.count(AComponent) > 0;
    }

private:
    friend class TComponent;
    std::unordered_set<const TComponent*> FDestroyed;
    TDestructionLog* FPrev = nullptr;
    TDestructionLog* FNext = nullptr;
};

}  // namespace vcl

// Ownership, free notification and the generic list's notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Generics.h"
#include "vcl/Menus.h"

using namespace vcl;

namespace {

// Exercises component ownership, free notification and the list class by recording events as
// strings and comparing their exact order. Components write their own end to this shared log,
// which outlives them, while each one keeps the removals it was told of in its own Heard. The
// tests that read the log clear it just before the step they measure, since earlier frees write to
// it too. The list tests do the same with a log in the list and with its OnNotify event, which
// must agree on order.
std::vector<std::string> gLog;

class Logged : public TComponent {
public:
    Logged(TComponent* AOwner, std::string AName) : TComponent(AOwner) { SetName(AName); }
    ~Logged() override { gLog.push_back("~" + Name()); }
    void BeforeDestruction() override { gLog.push_back("before " + Name()); }
    std::vector<std::string> Heard;
protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        // The name is read during the call because C is already being destroyed: its derived
        // destructor body has run and only its TComponent part can still be used.
        if (Op == opRemove) Heard.push_back(C->Name());
    }
};

TEST(Components, OwnerFreesLastCreatedFirstAndHearsEachRemoval) {
    gLog.clear();
    auto* Owner = new Logged(nullptr, "owner");
    new Logged(Owner, "a");
    auto* B = new Logged(Owner, "b");
    new Logged(B, "b1");
    new Logged(Owner, "c");
    ASSERT_EQ(Owner->ComponentCount(), 3);
    EXPECT_EQ(Owner->Components(1), B);
    // This takes b1 along, yet the owner hears only of b, because b1 belonged to b.
    Free(B);
    EXPECT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(Owner->Heard, (std::vector<std::string>{"b"}));
    gLog.clear();
    Free(Owner);
    // The owner's own destructor body runs before the base frees what it owns.
    EXPECT_EQ(gLog, (std::vector<std::string>{"before owner", "~owner", "before c", "~c", "before a", "~a"}));
}

// Removals at the front, the back and in between, and insertions after them, in any
// mix: the owner lists what is left in insertion order, and frees it last first.
TEST(Components, OwnerKeepsInsertionOrderThroughRemovalsAnywhere) {
    struct Case {
        const char* Name;
        std::vector<int> Removed;  // of eight components 0..7, freed in this order
    };
    const Case Cases[] = {
        {"first to last", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"last to first", {7, 6, 5, 4, 3, 2, 1, 0}},
        {"second each time", {1, 2, 3, 4, 5, 6}},
        {"front half, then one near the back", {0, 1, 2, 3, 6}},
        {"alternating ends", {0, 7, 1, 6, 2}},
        {"middle outwards", {3, 4, 2, 5, 1}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Owner = new TComponent(nullptr);
        std::vector<TComponent*> Made, Expected;
        for (int I = 0; I < 8; ++I) Made.push_back(new Logged(Owner, std::to_string(I)));
        Expected = Made;
        for (int Index : C.Removed) {
            Free(Made[std::size_t(Index)]);
            std::erase(Expected, Made[std::size_t(Index)]);
            std::vector<TComponent*> Listed;
            for (int I = 0; I < Owner->ComponentCount(); ++I) Listed.push_back(Owner->Components(I));
            ASSERT_EQ(Listed, Expected);
        }
        auto* Later = new Logged(Owner, "later");
        ASSERT_EQ(Owner->ComponentCount(), int(Expected.size()) + 1);
        EXPECT_EQ(Owner->Components(Owner->ComponentCount() - 1), Later);
        if (!Expected.empty()) {
            EXPECT_EQ(Owner->Components(0), Expected.front());
        }
        std::vector<std::string> Order;
        for (auto It = Expected.rbegin(); It != Expected.rend(); ++It) Order.push_back("~" + (*It)->Name());
        gLog.clear();
        Free(Owner);
        std::vector<std::string> Freed;
        for (const std::string& Line : gLog)
            if (Line[0] == '~') Freed.push_back(Line);
        Order.insert(Order.begin(), "~later");
        EXPECT_EQ(Freed, Order);
    }
}

TEST(Components, FreeNotificationIsMutualAndCheapToUndo) {
    auto* A = new Logged(nullptr, "a");
    auto* B = new Logged(nullptr, "b");
    std::vector<Logged*> Many;
    for (int I = 0; I < 1000; ++I) {
        Many.push_back(new Logged(nullptr, "m" + std::to_string(I)));
        Many.back()->FreeNotification(A);
    }
    // Registered from A's side, but the check below is that A hears of B's end: one call ties both
    // ways.
    A->FreeNotification(B);
    for (Logged* M : Many) Free(M);
    EXPECT_EQ(A->Heard.size(), 1000u);
    Free(B);
    EXPECT_EQ(A->Heard.back(), "b");
    // Told once only: the partnership ended with B.
    auto* C = new Logged(nullptr, "c");
    C->FreeNotification(A);
    C->RemoveFreeNotification(A);
    Free(C);
    EXPECT_EQ(A->Heard.back(), "b");
    Free(A);
}

// A partner that, on hearing of one component's end, ends its partnership with another.
class Dropping : public Logged {
public:
    using Logged::Logged;
    // The partnership to end at the next removal heard; null means none.
    TComponent* DropOnRemove = nullptr;
protected:
    void Notification(TComponent* C, TOperation Op) override {
        Logged::Notification(C, Op);
        if (Op == opRemove) gLog.push_back(Name() + " heard " + C->Name());
        // The field is cleared before the call, so a later removal cannot end the same partnership
        // again.
        if (Op == opRemove && DropOnRemove) RemoveFreeNotification(std::exchange(DropOnRemove, nullptr));
    }
};

TEST(Components, ADestroyedComponentTellsEachPartnerOnceWhateverTheirNumber) {
    for (int Count : {1, 2, 8, 9, 3000}) {
        SCOPED_TRACE(Count);
        auto* Watched = new Logged(nullptr, "watched");
        auto* Other = new Logged(nullptr, "other");
        std::vector<Dropping*> Partners;
        for (int I = 0; I < Count; ++I) {
            Partners.push_back(new Dropping(nullptr, "p" + std::to_string(I)));
            Watched->FreeNotification(Partners.back());
            Partners.back()->FreeNotification(Other);
            Partners.back()->DropOnRemove = Other;
        }
        // A second entry for p0 would show up below as "watched" heard twice.
        Watched->FreeNotification(Partners[0]);  // once is enough
        // Building the partners logs nothing, but freeing those of the previous count did.
        gLog.clear();
        Free(Watched);
        // With a few partners the one that came last is told first.
        if (Count == 2) {
            EXPECT_EQ(gLog, (std::vector<std::string>{"before watched", "~watched", "p1 heard watched", "p0 heard watched"}));
        }
        for (Dropping* P : Partners) EXPECT_EQ(P->Heard, (std::vector<std::string>{"watched"}));
        // Each dropped the other one while it heard: its end reaches no partner now.
        Free(Other);
        for (Dropping* P : Partners) EXPECT_EQ(P->Heard.size(), 1u);
        for (Dropping* P : Partners) Free(P);
    }
}

TEST(Components, AControlForgetsItsPopupMenuWhenTheMenuGoes) {
    TComponent Owner(nullptr);
    auto* C = new TGraphicControl(&Owner);
    auto* Menu = new TPopupMenu(nullptr);
    C->SetPopupMenu(Menu);
    EXPECT_EQ(C->PopupMenu(), Menu);
    Free(Menu);
    EXPECT_EQ(C->PopupMenu(), nullptr);
}

class RecordingList : public TList<int> {
public:
    std::vector<std::string> Log;
    // Emptying the list here, while the object is still a RecordingList, lets the override below
    // see the items go. In the base destructor a virtual call would no longer reach it.
    ~RecordingList() override { SetCount(0); }
protected:
    void Notify(const int& Item, TCollectionNotification Action) override {
        TList<int>::Notify(Item, Action);
        // A plus marks an added item, a minus a removed one and an x an extracted one.
        Log.push_back(std::to_string(Item) + (Action == cnAdded ? "+" : Action == cnRemoved ? "-" : "x"));
    }
};

// A component whose destructor runs code that looks back at it through weak references
// (as the design objects' do), and one that takes a new reference to itself while dying.
class Watched : public TComponent {
public:
    using TComponent::TComponent;
    ~Watched() override {
        ExpireWeakRefs();
        if (OnDying) OnDying(this);
    }
    std::function<void(Watched*)> OnDying;
};

TEST(WeakRef, ReadsNullFromTheStartOfDestructionWhateverItsCopiesAndOrder) {
    TWeakRef<Watched> Kept, Copy;
    {
        auto* W = new Watched(nullptr);
        Kept = W;
        Copy = Kept;
        EXPECT_EQ(Kept.Get(), W);
        bool SeenAliveWhileDying = true, NewRefAliveWhileDying = true;
        W->OnDying = [&](Watched* Self) {
            SeenAliveWhileDying = bool(Kept);
            NewRefAliveWhileDying = bool(TWeakRef<Watched>(Self));
        };
        delete W;
        EXPECT_FALSE(SeenAliveWhileDying);
        EXPECT_FALSE(NewRefAliveWhileDying);
    }
    EXPECT_EQ(Kept.Get(), nullptr);
    EXPECT_EQ(Copy.Get(), nullptr);
    Kept.Reset();  // the last references give the shared block back (LeakSanitizer)
    Copy = TWeakRef<Watched>();
    EXPECT_FALSE(TWeakRef<Watched>(nullptr));

    // A component without a destructor of its own expires at the base destructor.
    auto* Plain = new TComponent(nullptr);
    const TWeakRef<TComponent> P(Plain);
    EXPECT_EQ(P.Get(), Plain);
    delete Plain;
    EXPECT_EQ(P.Get(), nullptr);
}

// A destruction log learns of each component whose weak references expire while it
// lives, at the moment they expire, whichever of several logs ends first; a component
// made since at a freed one's address still reads as destroyed, and one destroyed
// before the log began is not in it.
TEST(DestructionLog, NotesEachDestructionFromItsStartByAddressInEveryLiveLog) {
    auto* Before = new TComponent(nullptr);
    delete Before;
    auto* Kept = new TComponent(nullptr);
    auto* Dying = new Watched(nullptr);
    auto* Outer = new TDestructionLog();
    TDestructionLog Inner;
    EXPECT_FALSE(Inner.Destroyed(Before));
    bool NotedWhileDying = false;
    Dying->OnDying = [&](Watched* Self) { NotedWhileDying = Inner.Destroyed(Self); };
    const TComponent* DyingAddress = Dying;
    delete Dying;
    EXPECT_TRUE(NotedWhileDying);
    EXPECT_TRUE(Inner.Destroyed(DyingAddress));
    EXPECT_TRUE(Outer->Destroyed(DyingAddress));
    EXPECT_FALSE(Inner.Destroyed(Kept));
    EXPECT_TRUE(Kept->WeakRefsLive());
    delete Outer;  // the older log ends first: the newer one still hears
    delete Kept;
    EXPECT_TRUE(Inner.Destroyed(Kept));
}

TEST(GenericList, NotifiesAfterEachChangeInListOrder) {
    RecordingList L;
    std::vector<std::string> Event;
    // Each entry is the item followed by the action's number, so "10" is item 1 added and "22" is
    // item 2 extracted.
    L.OnNotify = [&](TObject*, const int& Item, TCollectionNotification A) { Event.push_back(std::to_string(Item) + std::to_string(int(A))); };
    for (int V : {1, 2, 3, 4, 2}) L.Add(V);
    L.Delete(0);
    // The list is 2, 3, 4, 2 here. Taking the first 2 leaves 3, 4, 2, which is why the other one
    // is then found at index 2.
    EXPECT_EQ(L.Extract(2), 2);     // the first occurrence from index 0
    EXPECT_EQ(L.Extract(9), 0);     // absent: nothing happens
    EXPECT_EQ(L.IndexOf(2), 2);
    L.Move(2, 0);
    EXPECT_EQ(L.Items(0), 2);
    // Three items are left, so 3 is the first index past the end. The failed calls must leave the
    // list as it was, as the log below shows.
    EXPECT_THROW(L.Delete(3), EArgumentOutOfRangeException);
    EXPECT_THROW(L.Delete(-1), EArgumentOutOfRangeException);
    L.Log.clear();
    L.SetCount(0);
    EXPECT_EQ(L.Log, (std::vector<std::string>{"2-", "3-", "4-"}));
    EXPECT_EQ(Event.front(), "10");
    // Five additions fill entries 0 to 4 and the deletion entry 5, so the extraction is entry 6.
    // Extracting the absent 9 added none.
    EXPECT_EQ(Event[6], "22");
    L.SetCapacity(0);
    EXPECT_EQ(L.Capacity(), 0);
}

TEST(GenericList, ExtractItemTakesTheOccurrenceNearestItsEnd) {
    struct TCase { TDirection Direction; std::vector<int> Left; };
    for (const TCase& C : {TCase{FromBeginning, {1, 3, 2}}, TCase{FromEnd, {1, 2, 3}}}) {
        RecordingList L;
        for (int V : {1, 2, 3, 2}) L.Add(V);
        L.Log.clear();
        EXPECT_EQ(L.ExtractItem(2, C.Direction), 2);
        EXPECT_EQ(L.ExtractItem(9, C.Direction), 0);  // absent: nothing happens
        EXPECT_EQ(std::vector<int>(L.begin(), L.end()), C.Left);
        EXPECT_EQ(L.Log, (std::vector<std::string>{"2x"}));
    }
}

TEST(GenericList, DestructionNotifiesFirstToLast) {
    std::vector<std::string> Log;
    {
        RecordingList L;
        for (int V : {7, 8, 9}) L.Add(V);
        // Set after the additions, so only the removals made by the destructor reach the outer
        // log, which must outlive the list.
        L.OnNotify = [&](TObject*, const int& Item, TCollectionNotification) { Log.push_back(std::to_string(Item)); };
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"7", "8", "9"}));
}

}  // namespace

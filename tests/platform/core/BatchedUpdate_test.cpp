// Batched updates of a windowed control: work its children defer runs once, in the
// order asked, when the outermost batch ends; children that leave or die meanwhile are
// skipped, a parent freed by that work stops it, and an exception neither leaves the
// batch open nor loses the other children's turn.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixtures.h"

using namespace vcl;
using coretest::Host;

namespace {

// A child that defers its work and records when it runs.
class Deferring : public TGraphicControl {
public:
    Deferring(TComponent* AOwner, std::string AName, std::vector<std::string>* ALog)
        : TGraphicControl(AOwner), Name(std::move(AName)), Log(ALog) {}
    std::string Name;
    std::vector<std::string>* Log;
    std::function<void()> Work;
    // Defers to its parent's batch, or works at once outside one.
    void Touch() {
        if (!Parent()->DeferUntilUpdateEnds(this)) UpdateEnded();
    }

protected:
    void UpdateEnded() override {
        Log->push_back(Name);
        // A copy: the work may free this control, and its member with it.
        if (const std::function<void()> W = Work) W();
    }
};

struct BatchFixture {
    Host* Root = new Host(nullptr);
    std::vector<std::string> Log;
    ~BatchFixture() { Free(Root); }
    Deferring* Add(const std::string& AName) {
        auto* C = new Deferring(Root, AName, &Log);
        C->SetParent(Root);
        return C;
    }
};

}  // namespace

TEST(BatchedUpdate, NestedBatchesRunEachChildOnceInOrderAtTheOutermostEnd) {
    BatchFixture F;
    Deferring* A = F.Add("A");
    Deferring* B = F.Add("B");
    Deferring* C = F.Add("C");
    Deferring* D = F.Add("D");
    A->Touch();  // outside a batch: at once
    EXPECT_EQ(F.Log, (std::vector<std::string>{"A"}));
    F.Log.clear();
    {
        const TUpdateGuard Outer(F.Root);
        EXPECT_TRUE(F.Root->Updating());
        B->Touch();
        {
            const TUpdateGuard Inner(F.Root);
            A->Touch();
            B->Touch();
        }
        EXPECT_TRUE(F.Log.empty());  // the inner end is not the last
        C->Touch();
        D->Touch();
        Free(C);  // a child freed meanwhile is skipped
        D->SetParent(nullptr);  // and so is one that left
    }
    EXPECT_FALSE(F.Root->Updating());
    EXPECT_EQ(F.Log, (std::vector<std::string>{"B", "A"}));
    F.Root->EndUpdate();  // an unmatched end does nothing
    EXPECT_FALSE(F.Root->Updating());
    Free(D);
}

namespace {

// The same for a plain batch and a move batch (which also holds the repaints back).
template <class TBatch>
void WorkThatFreesChildrenOrTheParent() {
    BatchFixture F;
    Deferring* A = F.Add("A");
    Deferring* B = F.Add("B");
    Deferring* C = F.Add("C");
    // A frees B before B's turn and asks C again (a request during the run works at once).
    A->Work = [&] {
        Free(B);
        C->Touch();
    };
    {
        const TBatch Batch(F.Root);
        A->Touch();
        B->Touch();
        C->Touch();
    }
    EXPECT_EQ(F.Log, (std::vector<std::string>{"A", "C", "C"}));

    // The parent freed by the work, inside and after the guard's scope.
    F.Log.clear();
    Host* Other = new Host(nullptr);
    auto* X = new Deferring(Other, "X", &F.Log);
    X->SetParent(Other);
    auto* Y = new Deferring(Other, "Y", &F.Log);
    Y->SetParent(Other);
    X->Work = [&] { Free(Other); };
    {
        const TBatch Batch(Other);
        X->Touch();
        Y->Touch();
    }
    EXPECT_EQ(F.Log, (std::vector<std::string>{"X"}));
}

}  // namespace

TEST(BatchedUpdate, WorkThatFreesChildrenOrTheParentIsSafe) {
    WorkThatFreesChildrenOrTheParent<TUpdateGuard>();
    WorkThatFreesChildrenOrTheParent<TMoveBatch>();
}

TEST(BatchedUpdate, AnExceptionEndsTheBatchAndTheOthersStillRun) {
    BatchFixture F;
    Deferring* A = F.Add("A");
    Deferring* B = F.Add("B");
    A->Work = [] { throw std::runtime_error("from A"); };
    // Thrown by the deferred work: reaches the caller after B had its turn.
    EXPECT_THROW(
        {
            const TUpdateGuard Batch(F.Root);
            A->Touch();
            B->Touch();
        },
        std::runtime_error);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(F.Root->Updating());

    // Thrown inside the batch: the guard ends it, and the first exception is the one heard.
    F.Log.clear();
    try {
        const TUpdateGuard Batch(F.Root);
        A->Touch();
        B->Touch();
        throw std::logic_error("inside");
    } catch (const std::logic_error& E) {
        EXPECT_STREQ(E.what(), "inside");
    }
    EXPECT_EQ(F.Log, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(F.Root->Updating());
    A->Work = nullptr;
    A->Touch();  // nothing was left deferred
    EXPECT_EQ(F.Log, (std::vector<std::string>{"A", "B", "A"}));
}

TEST(BatchedUpdate, HitTestsDuringAndAfterABatchFindChildrenWhereTheyAre) {
    // The spatial index files moves of a batch at its end, or before a query that
    // comes first: most children move far (all cells are filled again), or one does.
    for (int Moving : {12, 1}) {
        SCOPED_TRACE(Moving);
        Host* Root = new Host(nullptr);
        Root->SetBounds(0, 0, 400, 400);
        std::vector<coretest::Swatch*> S;
        for (int I = 0; I < 12; ++I) {
            S.push_back(new coretest::Swatch(Root));
            S.back()->SetParent(Root);
            S.back()->SetBounds(10 + 30 * I, 10, 20, 20);
        }
        {
            const TUpdateGuard Batch(Root);
            for (int I = 0; I < Moving; ++I) S[std::size_t(I)]->SetBounds(10 + 30 * I, 300, 20, 20);
            EXPECT_EQ(Root->ControlAtPos(TPoint(15, 305)), S[0]);
            EXPECT_EQ(Root->ControlAtPos(TPoint(15, 15)), nullptr);
            S[1]->SetBounds(200, 200, 20, 20);  // a move after the query is filed too
            S[2]->Hide();
        }
        EXPECT_EQ(Root->ControlAtPos(TPoint(205, 205)), S[1]);
        EXPECT_EQ(Root->ControlAtPos(TPoint(75, Moving > 2 ? 305 : 15)), nullptr);  // hidden
        EXPECT_EQ(Root->ControlAtPos(TPoint(105, Moving > 3 ? 305 : 15)), S[3]);
        EXPECT_EQ(Root->ControlAtPos(TPoint(45, 15)), nullptr);
        Free(Root);
    }
}

TEST(BatchedUpdate, ChildrenLeavingDuringABatchAreGoneFromHitTestsAtOnce) {
    // Children that leave in a batch leave the spatial index at its end, or before a
    // query that comes first: one by one when few left, all cells afresh when most or
    // all did. No hit test sees them, and the children that come afterwards are found.
    for (int Leaving : {1, 9, 12}) {
        for (bool QueryInBatch : {false, true}) {
            SCOPED_TRACE(testing::Message() << Leaving << (QueryInBatch ? " with a query" : ""));
            Host* Root = new Host(nullptr);
            Root->SetBounds(0, 0, 400, 400);
            Host* Other = new Host(nullptr);
            Other->SetBounds(0, 0, 400, 400);
            std::vector<coretest::Swatch*> S;
            for (int I = 0; I < 12; ++I) {
                S.push_back(new coretest::Swatch(Root));
                S.back()->SetParent(Root);
                S.back()->SetBounds(10 + 30 * I, 10, 20, 20);
            }
            // The first Leaving children are freed, given away or brought to front (they
            // leave and come back) in turn; all twelve are freed.
            const bool All = Leaving == 12;
            auto Left = [&](int I) { return I < Leaving && (All || I % 3 != 2); };
            auto* New = new coretest::Swatch(Root);
            {
                const TUpdateGuard Batch(Root);
                S[0]->SetBounds(10, 300, 20, 20);  // moved, then it leaves
                for (int I = 0; I < Leaving; ++I) {
                    if (All || I % 3 == 0) Free(S[std::size_t(I)]);
                    else if (I % 3 == 1) S[std::size_t(I)]->SetParent(Other);
                    else S[std::size_t(I)]->BringToFront();
                }
                if (QueryInBatch) {
                    EXPECT_EQ(Root->ControlAtPos(TPoint(15, 305)), nullptr);
                    EXPECT_EQ(Root->ControlAtPos(TPoint(45, 15)), Left(1) ? nullptr : S[1]);
                }
                New->SetParent(Root);  // over the second child's place
                New->SetBounds(40, 10, 20, 20);
            }
            EXPECT_EQ(Root->ControlAtPos(TPoint(15, 305)), nullptr);
            for (int I = 0; I < 12; ++I)
                EXPECT_EQ(Root->ControlAtPos(TPoint(15 + 30 * I, 15)), I == 1 ? New : Left(I) ? nullptr : S[std::size_t(I)])
                    << I;
            EXPECT_EQ(Other->ControlAtPos(TPoint(45, 15)), Left(1) && !All ? S[1] : nullptr);
            // The slots the batch gave back are handed out again.
            std::vector<coretest::Swatch*> Later;
            for (int I = 0; I < 12; ++I) {
                Later.push_back(new coretest::Swatch(Root));
                Later.back()->SetParent(Root);
                Later.back()->SetBounds(10 + 30 * I, 200, 20, 20);
            }
            for (int I = 0; I < 12; ++I)
                EXPECT_EQ(Root->ControlAtPos(TPoint(15 + 30 * I, 205)), Later[std::size_t(I)]) << I;
            Free(Root);
            Free(Other);
        }
    }
}

// The piece invariant checker that the piece tests run after every operation: it must find what
// it is there to find.
#include "PieceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using piece_test::CheckPieceInvariants;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;

TEST(PieceInvariantsTest, TheCheckerFindsWhatDoesNotHoldTogether)
{
    const struct {
        const char* name;
        std::function<void(CDrawPiece&, PieceParts&)> breakIt;
        const char* fault;
    } cases[] = {
        {"outline broken", [](CDrawPiece&, PieceParts& p) { p.sides[0]->SetPoint(0, 105.0f, 0.0f); },
         "outline breaks after element 0"},
        {"row naming a deleted line",
         [](CDrawPiece& piece, PieceParts& p) {
             piece.m_pSeamOutline->RemovePoints(piece.m_pSeamOutline->FindChild(p.seams[1]), 1);
         },
         "names an entity that is no member"},
        {"open dart whose legs left its edge",
         [](CDrawPiece& piece, PieceParts& p) {
             auto* stray = new CDrawPoly;
             stray->CDrawComposite::AddChild(new CDrawLine(40, 0, 60, 0));
             piece.AddInnerEntity(stray, PER_INNER);
             piece.m_pRelations->ReplaceEntity(p.legs, stray);
         },
         "an open dart's legs are not in its edge"},
        {"dart with a second edge row",
         [](CDrawPiece& piece, PieceParts& p) { piece.AddEntityRelation(p.sides[0], p.dart, PRT_DART_EDGE); },
         "a dart has more than one edge or legs row"},
    };
    PieceParts p;
    std::unique_ptr<CDrawPiece> sound(MakeDartPiece(&p));
    EXPECT_EQ(CheckPieceInvariants(*sound), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        c.breakIt(*piece, p);
        EXPECT_NE(CheckPieceInvariants(*piece).find(c.fault), std::string::npos) << CheckPieceInvariants(*piece);
    }
}

// Writes the seed corpora of the reader harnesses with the project's own writers: one record of
// every entity kind, entity blocks of the clipboard, empty and full pattern and autosave files, a
// settings file, a few texts and size table files.
// Usage: fuzz_seed_writer CORPUS_DIR (fuzz/seeds.sh runs it). Seeds are named seed-*, so that
// they can be told from what fuzzing added and rewritten when a writer changes.
#include "../entities/tests/StrokeFontBuilder.h"
#include "File.h"
#include "FormulaListFile.h"
#include "file/GradeRuleFiles.h"
#include "GridTransferText.h"
#include "SettingsStore.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "curves/CurveLibrary.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/BlockLibrary.h"
#include "lines/ClipboardBlock.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"
#include "store/PatternData.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_root;

// A float that is no number, as damaged files carry it.
constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

void WriteSeed(const std::string& corpus, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const fs::path dir = g_root / corpus;
    fs::create_directories(dir);
    std::ofstream out(dir / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeed(const std::string& corpus, const std::string& name, const std::string& bytes)
{
    WriteSeed(corpus, name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A pattern piece with every part: an outline whose first element is a chain holding a dart's
// legs, seam lines with their widths, a seam corner, inner entities, the dart record (and, when
// shared, the legs held by the feature block by reference), a mark, a grain line and relations.
CDrawObj* MakeSeedPiece(bool shared)
{
    auto* piece = new CDrawPiece;
    piece->m_strName = Utf8ToGb("前片");
    piece->m_strMaterial = Utf8ToGb("面布");
    piece->m_strSize = "M";
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 40, 0));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(40, 0, 50, 30));
    legs->CDrawComposite::AddChild(new CDrawLine(50, 30, 60, 0));
    legs->m_dwType |= DOT_CHAINMEMBER;
    edge->CDrawComposite::AddChild(legs);
    edge->CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    CDrawObj* sides[] = {new CDrawLine(100, 0, 100, 80), new CDrawArc(50, 80, 50, 0.0f, 3.1415927f),
                         new CDrawLine(0, 80, 0, 0)};
    for (CDrawObj* side : sides)
        piece->m_pOutline->CDrawComposite::AddChild(side);
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->AddInnerEntity(new CDrawLine(20, 40, 80, 40), PER_INNER);
    piece->AddInnerEntity(new CDrawPoint(50, 60), PER_INNER);
    auto* dart = new CDrawDart;
    piece->AddFeatureRecord(dart, 0);
    if (shared)
        piece->m_pFeatures->AddChild(legs);
    piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->m_pSeamOutline = new CDrawComposite;
    auto* seam = new CDrawLine(0, -10, 100, -10);
    piece->m_pSeamOutline->AddChild(seam);
    auto widths = std::make_unique<CRelationInfo>();
    widths->SetFloat(1, 10.0f);
    widths->SetFloat(2, 12.0f);
    piece->AddEntityRelation(edge, seam, PRT_SEAM_LINE, std::move(widths));
    auto corner = std::make_unique<CRelationInfo>();
    corner->m_values[0] = 2;
    piece->AddEntityRelation(nullptr, sides[0], PRT_SEAM_CORNER, std::move(corner));
    piece->m_pMarks = new CDrawBlock;
    auto* mark = new CDrawLine(0, 85, 100, 85);
    piece->m_pMarks->AddChild(mark);
    piece->AddEntityRelation(sides[2], mark, PRT_DIMENSION);
    auto* grain = new CDrawGrainLine(50, 10, 50, 70);
    grain->m_strText = Utf8ToGb("前片\nM");
    piece->SetGrainLine(grain);
    piece->MarkMembers();
    return piece;
}

// A square half whose axis (its left edge, a chain) holds a dart's legs, opened about that axis:
// the half's dart record stays beside the record of the whole dart, its rows naming the axis and
// the legs inside it, which the unfolding moved into the inner block.
CDrawObj* MakeUnfoldedDartOnAxis()
{
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    auto* axis = new CDrawPoly;
    axis->CDrawComposite::AddChild(new CDrawLine(0, 100, 0, 60));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(0, 60, 30, 50));
    legs->CDrawComposite::AddChild(new CDrawLine(30, 50, 0, 40));
    legs->m_dwType |= DOT_CHAINMEMBER;
    axis->CDrawComposite::AddChild(legs);
    axis->CDrawComposite::AddChild(new CDrawLine(0, 40, 0, 0));
    axis->m_nRole = PER_SYMMETRY_AXIS;
    CDrawObj* elements[] = {new CDrawLine(0, 0, 100, 0), new CDrawLine(100, 0, 100, 100),
                            new CDrawLine(100, 100, 0, 100), axis};
    for (CDrawObj* e : elements)
        piece->m_pOutline->CDrawComposite::AddChild(e);
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    piece->m_dwFlags = 0x2;
    piece->AddInnerEntity(new CDrawLine(60, 30, 60, 70), PER_INNER);
    auto* dart = new CDrawDart;
    piece->AddFeatureRecord(dart, 0);
    piece->AddEntityRelation(axis, dart, PRT_DART_EDGE);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->MarkMembers();
    piece->CenterReferencePoint();
    piece->UnfoldSymmetric(nullptr);
    return piece;
}

// The outline of a rectangle 100 by 80 from the origin: its four lines, valid.
void FillRectangleOutline(CDrawFill& outline)
{
    const float corners[5][2] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline.CDrawComposite::AddChild(new CDrawLine(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]));
    outline.m_dwState |= DOS_VALID;
}

// A cut piece's name, material "cloth" and size.
void NameClothPiece(CDrawCutPiece& piece, const char* name, const char* size)
{
    piece.m_info.SetText(CutPieceInfo::kName, name);
    piece.m_info.SetText(CutPieceInfo::kMaterial, "cloth");
    piece.m_info.SetText(CutPieceInfo::kSizeName, size);
}

// A rectangle pattern piece with a box pleat made on a line across it, open or closed.
CDrawObj* MakePleatPiece(bool closed)
{
    CDrawFill outline;
    FillRectangleOutline(outline);
    auto* piece = new CDrawPiece(outline);
    auto* line = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(line, PER_INNER);
    piece->AddInnerEntity(new CDrawLine(20, 40, 80, 40), PER_INNER);
    CDrawPleat* pleat = piece->MakePleats(line, 20.0f, 12.0f, PLEAT_BOX + (1 << PLEAT_COUNT_SHIFT), nullptr, false);
    if (pleat && closed)
        piece->ClosePleat(pleat);
    return piece;
}

// One entity of every kind the model reads, by name. A new entity kind adds its row here.
// A cut piece of a rectangle pattern piece with its texts; with seam: a seam outline related to
// every outline element, matching points and a spacing.
CDrawObj* MakeCutPiece(bool seam)
{
    CDrawFill outline;
    const float corners[5][2] = {{0, 0}, {120, 0}, {120, 80}, {0, 80}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline.AddChild(new CDrawLine(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]));
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = Utf8ToGb("前片");
    piece.m_strMaterial = Utf8ToGb("面布");
    piece.m_strSize = "M";
    if (seam) {
        piece.m_pSeamOutline = new CDrawComposite;
        const float out[5][2] = {{-10, -10}, {130, -10}, {130, 90}, {-10, 90}, {-10, -10}};
        for (int i = 0; i < 4; ++i) {
            auto* line = new CDrawLine(out[i][0], out[i][1], out[i + 1][0], out[i + 1][1]);
            line->m_dwType |= DOT_PIECE;
            piece.m_pSeamOutline->AddChild(line);
            piece.AddEntityRelation(piece.GetOutlineElement(i), line, PRT_SEAM_LINE);
        }
        piece.m_dwFlags = 0x2;
    }
    auto* cut = new CDrawCutPiece(piece, 0);
    if (seam) {
        cut->m_info.SetInt(CutPieceInfo::kSpacingX, 4);
        cut->m_info.SetInt(CutPieceInfo::kRotationRule, -1);
        cut->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
        cut->m_info.SetFloat(CutPieceInfo::kPlaidX, 5.0f);
        cut->m_matchIds = {1, 2};
        cut->m_matchPoints.Add({10, 10});
        cut->m_matchPoints.Add({60, 40});
    }
    return cut;
}

std::vector<std::pair<std::string, std::function<CDrawObj*()>>> EveryKind()
{
    return {
        {"point",
         [] {
             auto* p = new CDrawPoint(12.5f, -3.25f);
             p->m_nDotShape = 3;
             p->m_fAngle = 0.5f;
             return p;
         }},
        {"line", [] { return new CDrawLine(0, 0, 100, 50); }},
        {"arc", [] { return new CDrawArc(10, 10, 25, 0.25f, 2.5f); }},
        {"circle", [] { return new CDrawArc(-5, 5, 8, 0.0f, 6.3f); }},
        {"rect", [] { return new CDrawRect(0, 0, 40, 20); }},
        {"curve",
         [] {
             auto* c = new CDrawCurve;
             c->AppendNode(0, 0, 1.0f, false);
             c->AppendNode(20, 15, 1.0f, false);
             c->AppendNode(45, 10, 1.0f, false);
             c->AppendNode(60, 30, 1.0f, true);
             return c;
         }},
        {"curve-offset",
         [] {
             auto* c = new CDrawCurve;
             c->AppendNode(0, 0, 1.0f, false);
             c->AppendNode(30, 20, 1.0f, false);
             c->AppendNode(60, 0, 1.0f, true);
             c->m_bOffsetMode = 1;
             c->m_fOffsetStart = 2.0f;
             c->m_fOffsetEnd = 5.0f;
             return c;
         }},
        {"pleat",
         [] {
             auto* p = new CDrawPleat;
             p->m_nKind = 2 + 8 * 3;
             p->m_fUpperAmount = 1.5f;
             p->m_fLowerAmount = 0.5f;
             return p;
         }},
        {"grainline",
         [] {
             auto* g = new CDrawGrainLine(0, 0, 0, 300);
             g->m_strText = Utf8ToGb("S01前片2\nM 面布");
             g->m_logFont.lfEscapement = 900;
             return g;
         }},
        {"dart",
         [] {
             auto* d = new CDrawDart;
             d->m_bCapped = 1;
             d->m_bCurvedLegs = 1;
             d->m_dwReserved1 = 1;
             return d;
         }},
        {"composite",
         [] {
             auto* c = new CDrawComposite;
             c->AddChild(new CDrawLine(0, 0, 10, 0));
             c->AddChild(new CDrawArc(10, 5, 5, -1.5707964f, 1.5707964f));
             return c;
         }},
        {"chain",
         [] {
             auto* inner = new CDrawPoly;
             inner->AddChild(new CDrawLine(10, 0, 10, 10));
             inner->AddChild(new CDrawArc(5, 10, 5, 0.0f, 3.1415927f));
             auto* c = new CDrawPoly;
             c->AddChild(new CDrawLine(0, 0, 10, 0));
             c->AddChild(inner);
             c->m_bLinked = 1;
             c->m_linkIds = {3};
             return c;
         }},
        {"fill",
         [] {
             auto* f = new CDrawFill;
             f->AddChild(new CDrawLine(0, 0, 100, 0));
             f->AddChild(new CDrawArc(100, 50, 50, -1.5707964f, 1.5707964f));
             f->AddChild(new CDrawLine(100, 100, 0, 100));
             f->AddChild(new CDrawLine(0, 100, 0, 0));
             f->m_dwState = DOS_VALID;
             return f;
         }},
        {"fill-curve",
         [] {
             auto* c = new CDrawCurve;
             c->AppendNode(0, 0, 1.0f, false);
             c->AppendNode(40, -20, 1.0f, false);
             c->AppendNode(80, 0, 1.0f, true);
             auto* f = new CDrawFill;
             f->AddChild(c);
             f->AddChild(new CDrawLine(80, 0, 40, 60));
             f->AddChild(new CDrawLine(40, 60, 0, 0));
             return f;
         }},
        {"direction-line", [] { return new CDrawDirectionLine(5, 5, 80, 40); }},
        {"text",
         [] {
             auto* t = new CDrawText;
             t->SetBox(10, 20, 30, 12, 0.5f, Utf8ToGb("前片\r\nfront 2"));
             t->m_lfFont.lfEscapement = -286;
             t->m_crTextColor = RGB(0, 0, 255);
             return t;
         }},
        {"markregion",
         [] {
             CDrawLine top(0, 100, 100, 100), bottom(100, 0, 0, 0), right(100, 100, 100, 0), left(0, 100, 0, 0);
             CDrawObj* edges[4] = {&top, &bottom, &right, &left};
             auto* r = new CDrawMarkRegion;
             r->SetBoundary(edges, 4, 1, 5, HS_DIAGCROSS, RGB(0, 0, 255), Utf8ToGb("口袋"), Utf8ToGb("袋位"),
                            Utf8ToGb("贴袋位置"));
             return r;
         }},
        {"cut-piece", [] { return MakeCutPiece(false); }},
        {"cut-piece-seam", [] { return MakeCutPiece(true); }},
        {"piece", [] { return MakeSeedPiece(false); }},
        {"piece-shared-feature", [] { return MakeSeedPiece(true); }},
        {"dimension",
         [] {
             CDrawLine element(0, 0, 120, 40);
             auto* d = new CDrawDimension(&element, 10.0f, 100.0f, 10.0f);
             d->m_nKind = DIM_DISTANCE;
             d->Update(nullptr, -1.0f, -1.0f, -15.0f);
             d->m_nEndVertex = 0;
             return d;
         }},
        {"wave-pleat",
         [] {
             CDrawCurve element;
             element.AppendNode(0, 0, 1.0f, false);
             element.AppendNode(60, 30, 1.0f, false);
             element.AppendNode(120, 0, 1.0f, true);
             auto* w = new CDrawWavePleat(&element, 0.0f, 90.0f);
             w->m_pElement = nullptr;
             return w;
         }},
        {"notches",
         [] {
             CDrawLine element(0, 0, 120, 0);
             auto* g = new CDrawNotches;
             g->m_fWidth = 3.0f;
             g->m_fDepth = 5.0f;
             g->m_afSpacing[0] = 20.0f;
             g->m_afSpacing[1] = 30.0f;
             g->m_afSpacing[2] = 30.0f;
             g->m_afRelAngle[1] = -1.5707964f;
             g->BuildMarks(&element, nullptr);
             g->UpdatePositions();
             g->m_pElement = nullptr;
             return g;
         }},
        {"notches-cut-ratio",
         [] {
             CDrawLine element(0, 0, 120, 40), cutEdge(0, -10, 120, 30);
             auto* g = new CDrawNotches;
             g->m_nNotchType = NOTCH_TADPOLE;
             g->m_fWidth = 2.0f;
             g->m_fDepth = 6.0f;
             g->m_bRatio = 1;
             g->m_bFromEnd = 1;
             g->m_afSpacing[0] = 0.25f;
             g->m_afSpacing[1] = 0.5f;
             g->m_afAngle[0] = 2.0f;
             g->BuildMarks(&element, &cutEdge);
             g->m_pElement = g->m_pCutEdge = nullptr;
             return g;
         }},
        {"topstitch",
         [] {
             CDrawCurve element;
             element.AppendNode(0, 0, 1.0f, false);
             element.AppendNode(60, 30, 1.0f, false);
             element.AppendNode(120, 0, 1.0f, true);
             const float distances[2] = {3.0f, 6.0f};
             auto* t = new CDrawTopstitch(&element, distances, nullptr, 2);
             t->m_pEdge = nullptr;
             return t;
         }},
        {"piece-marks",
         [] {
             // Real marks related to their lines: the mark pass re-links and lays them on reading.
             auto* piece = static_cast<CDrawPiece*>(MakeSeedPiece(false));
             CDrawObj* edge = piece->GetOutlineElement(0);
             CDrawObj* side = piece->GetOutlineElement(1);
             const float distances[1] = {5.0f};
             piece->AddMark(new CDrawTopstitch(edge, distances, piece, 1));
             piece->AddMark(new CDrawWavePleat(side, 20.0f, 60.0f));
             auto* d = new CDrawDimension(side, 10.0f, 70.0f, 8.0f);
             d->m_nKind = DIM_WIDTH;
             d->Update(nullptr, -1.0f, -1.0f, 0.0f);
             piece->AddMark(d);
             auto* row = new CDrawButtons(side, 0);
             row->m_dwStyle = 0x20 | 0x3;
             row->m_fFirst = 15.0f;
             row->m_fLast = 15.0f;
             row->m_nCount = 3;
             row->m_fRadius = 6.0f;
             row->m_fHoleAllowance = 2.0f;
             row->Layout(nullptr);
             piece->AddMark(row);
             CDrawPoint corner(100, 80);
             piece->AddMark(new CDrawAngleDimension(side, piece->GetOutlineElement(2), &corner, 1, 0));
             return static_cast<CDrawObj*>(piece);
         }},
        {"piece-pleat-open", [] { return MakePleatPiece(false); }},
        {"piece-pleat-closed", [] { return MakePleatPiece(true); }},
        {"piece-unfolded",
         [] {
             // The piece opened about its left edge: mirror images and their twin rows.
             auto* piece = static_cast<CDrawPiece*>(MakeSeedPiece(false));
             piece->UnfoldSymmetric(piece->GetOutlineElement(3));
             return static_cast<CDrawObj*>(piece);
         }},
        {"piece-unfolded-dart-on-axis", [] { return MakeUnfoldedDartOnAxis(); }},
        {"buttons",
         [] {
             CDrawLine element(0, 0, 200, 50);
             auto* r = new CDrawButtons(&element, 1);
             r->m_dwStyle = 0x20 | 0xF;
             r->m_fFirst = 20.0f;
             r->m_fLast = 30.0f;
             r->m_nCount = 4;
             r->m_fRadius = 8.0f;
             r->m_fHoleAllowance = 2.0f;
             r->Layout(nullptr);
             r->m_pElement = nullptr;
             return r;
         }},
        {"buttons-snap",
         [] {
             CDrawLine element(0, 0, 150, 0);
             auto* r = new CDrawButtons(&element, 0);
             r->m_dwStyle = 0x10 | 0x1;
             r->m_fFirst = 15.0f;
             r->m_fSpacing = 40.0f;
             r->m_nCount = 3;
             r->m_fRadius = 6.0f;
             r->Layout(nullptr);
             r->m_pElement = nullptr;
             return r;
         }},
        {"angle-dimension",
         [] {
             CDrawLine first(0, 0, 100, 0), second(0, 0, 30, 80);
             CDrawPoint vertex(0, 0);
             auto* a = new CDrawAngleDimension(&first, &second, &vertex, 0, 1);
             a->m_pLine1 = a->m_pLine2 = nullptr;
             return a;
         }},
        {"block",
         [] {
             auto* b = new CDrawBlock;
             b->m_strName = Utf8ToGb("口袋");
             b->AddChild(new CDrawPoint(1, 2));
             auto* inner = new CDrawBlock;
             inner->AddChild(new CDrawLine(5, 5, 6, 9));
             b->AddChild(inner);
             return b;
         }},
    };
}

std::vector<uint8_t> Record(CDrawObj& obj)
{
    CMemFile file;
    obj.Save(&file, true);
    return file.Data();
}

std::vector<uint8_t> PatternData(CPatternData& doc, const std::string* note)
{
    CMemFile file;
    doc.WritePatternData(&file, 1);
    if (note)
        file.WriteString(*note);
    return file.Data();
}

void WriteEntitySeeds()
{
    for (const auto& [name, make] : EveryKind()) {
        std::unique_ptr<CDrawObj> obj(make());
        WriteSeed("entity_record", name, Record(*obj));
    }
}

// Entity blocks as copy places them on the clipboard: nothing copied, one entity of every kind,
// and a block holding a block.
void WriteClipboardBlockSeeds()
{
    WriteSeed("clipboard_block", "nothing-copied", WriteClipboardBlock(nullptr, 0, {0.0f, 0.0f}));
    std::vector<std::unique_ptr<CDrawObj>> all;
    std::vector<CDrawObj*> objs;
    for (const auto& [name, make] : EveryKind()) {
        all.emplace_back(make());
        objs.push_back(all.back().get());
    }
    WriteSeed("clipboard_block", "every-kind",
              WriteClipboardBlock(objs.data(), static_cast<int>(objs.size()), {120.5f, -80.0f}));
    CDrawBlock inner;
    inner.AddChild(new CDrawLine(0.0f, 0.0f, 50.0f, 25.0f));
    inner.AddChild(new CDrawPoint(5.0f, 5.0f));
    CDrawObj* nested[] = {&inner};
    WriteSeed("clipboard_block", "block-in-block", WriteClipboardBlock(nested, 1, {-3.0f, 4.0f}));
}

// Block files as the library writes them: no block, blocks of every kind of entity (one saved from
// inside a piece, with the member bit), and a block holding a block.
void WriteBlockFileSeeds()
{
    WriteSeed("block_file", "no-blocks", WriteBlockFile({}));
    CDrawBlock every;
    every.m_strCategory = "cat";
    every.m_strName = "every-kind";
    every.m_strDescription = "desc";
    every.SetBasePoint(12.5f, -3.0f);
    for (const auto& [name, make] : EveryKind())
        every.AddChild(make());
    CDrawBlock member;
    member.m_dwType |= DOT_PIECE;
    member.m_strName = "member";
    member.AddChild(new CDrawLine(0.0f, 0.0f, 10.0f, 10.0f));
    WriteSeed("block_file", "every-kind", WriteBlockFile({&every, &member}));
    CDrawBlock outer;
    outer.m_strName = "outer";
    auto* inner = new CDrawBlock();
    inner->m_strName = "inner";
    inner->AddChild(new CDrawLine(0.0f, 0.0f, 50.0f, 25.0f));
    outer.AddChild(inner);
    outer.AddChild(new CDrawPoint(5.0f, 5.0f));
    WriteSeed("block_file", "block-in-block", WriteBlockFile({&outer}));
}

// Curve files as the library and the register tool write them: none, two templates (one taken
// from inside a piece) with their texts, and a preview file of two curves.
void WriteCurveFileSeeds()
{
    WriteSeed("curve_library", "no-curves", WriteCurveLibraryFile({}, {}));
    CDrawCurve a;
    a.AppendNode(0.0f, 0.0f, 1.0f, false);
    a.AppendNode(30.0f, 12.0f, 1.0f, false);
    a.AppendNode(60.0f, 0.0f, 1.0f, true);
    CDrawCurve b(a);
    b.m_dwType |= DOT_PIECE;
    b.Offset(5.0f, 7.0f);
    WriteSeed("curve_library", "two-templates",
              WriteCurveLibraryFile({&a, &b}, {{"领", "a", "desc"}, {"袖", "b", ""}}));
    WriteSeed("curve_preview", "no-curves", WriteCurvePreviewFile({}));
    WriteSeed("curve_preview", "two-curves", WriteCurvePreviewFile({&a, &b}));
}

void WritePatternSeeds()
{
    CPatternData empty;
    const std::string noNote;
    WriteSeed("pattern_file", "empty", PatternData(empty, &noNote));
    WriteSeed("autosave_file", "empty", PatternData(empty, nullptr));

    CPatternData full;
    for (const auto& [name, make] : EveryKind())
        full.AddObject(make());
    const std::string note = Utf8ToGb("前片 第2版") + std::string(1, '\0') + "line 2\r\n";
    WriteSeed("pattern_file", "full", PatternData(full, &note));
    WriteSeed("autosave_file", "full", PatternData(full, nullptr));
}

void WriteSettingsSeed()
{
    CSettingsStore& store = CSettingsStore::Instance();
    store.Reload();
    const std::string key = "Software\\Fuzz\\SeedSettings";
    store.SetDword(key + "\\Settings", "AutoSave", 1);
    store.SetDword(key + "\\Settings", "Interval", 4294967295u);
    store.SetString(key + "\\Recent File List", "File1", "/home/用户/前片.bpd");
    store.SetString(key + "\\Recent File List", "Odd=name", "tab\there\nback\\slash\x7f");
    store.SetBinary(key + "\\Settings\\Window", "Placement", {0x2c, 0, 0, 0, 0xff, 0x10});
    std::ifstream in(CSettingsStore::Directory() + "/SeedSettings.ini", std::ios::binary);
    WriteSeed("settings_ini", "settings", std::string(std::istreambuf_iterator<char>(in), {}));
}

void WriteTextSeeds()
{
    WriteSeed("text_codec", "gb-text", Utf8ToGb("前片 front piece 纸样"));
    WriteSeed("text_codec", "gb-four-byte", Utf8ToGb("€ 😀 ㄅ"));
    WriteSeed("text_codec", "utf8-text", std::string("后片 back"));
}

void WriteGridTransferSeeds()
{
    WriteSeed("grid_transfer_text", "copied-range",
              WriteGridTransferText({{std::string("胸围"), std::string(""), std::string("12.500")},
                                     {std::nullopt, std::string("TRUE"), std::string("宋体;-15;0;700;1;0;0;134;0")}}));
    WriteSeed("grid_transfer_text", "spreadsheet", std::string(" a \t\tb,c\r\n\r\n1\t2\r\n"));
}

void WriteSizeTableSeeds()
{
    CMemFile empty;
    WriteSeed("size_table", "empty", empty.Data());

    CSizeTableFile table;
    table.m_headings = {Utf8ToGb("P3(胸围)"), Utf8ToGb("P4(腰围)"), "P5()"};
    table.m_strBaseName = "M";
    table.m_sizes = {{"XS", 0x00336699, {-80.0f, -70.0f, 0.0f}},
                     {"S", 0x00C8A037, {-40.0f, -35.0f, 0.0f}},
                     {"M", 0x00FFFFFF, {880.0f, 700.0f, 12.5f}},
                     {"L", 0x0037FF9A, {40.0f, 35.0f, 0.0f}},
                     {Utf8ToGb("特大"), 0x00FF0000, {80.0f, 70.0f, -0.25f}}};
    CMemFile full;
    table.Write(&full);
    WriteSeed("size_table", "five-sizes", full.Data());

    CSizeTableFile sizesOnly;
    sizesOnly.m_strBaseName = "170/92A";
    sizesOnly.m_sizes = {{"165/88A", 0x00102030, {}}, {"170/92A", 0x00FFFFFF, {}}};
    CMemFile narrow;
    sizesOnly.Write(&narrow);
    WriteSeed("size_table", "no-variables", narrow.Data());
}

void WriteFormulaListSeeds()
{
    WriteSeed("formula_list", "empty-list", CFormulaListFile::Encode({}));
    WriteSeed("formula_list", "three", CFormulaListFile::Encode({"2+3", Utf8ToGb("<胸围>/4+1.5"), "sin(rad(30))*<W>"}));
    // The long length form (0xFF, uint16) of one formula of 300 bytes.
    std::string longFormula;
    for (int i = 0; i < 60; ++i)
        longFormula += "1+2*";
    longFormula += std::string(60, '9');
    WriteSeed("formula_list", "long-formula", CFormulaListFile::Encode({"x^2", longFormula}));
    // 65535 empty formulas: the count in its uint32 form.
    WriteSeed("formula_list", "count-uint32", CFormulaListFile::Encode(std::vector<std::string>(65535)));
    // A short formula in the long length forms, which readers accept though the writer does not
    // make them.
    WriteSeed("formula_list", "short-in-long-forms",
              std::vector<uint8_t>{2, 0, 0xFF, 3, 0, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'x'});
}


// The tablet's records as the port brings them; the project has no writer for them (the tablet
// writes them), so they are spelled out as the tablet sends them.
void WriteDigitizerRecordSeeds()
{
    // Each button once, at positions across the board, records ending in CR.
    std::string buttons;
    for (int b = 0; b < 16; ++b) {
        char record[32];
        std::snprintf(record, sizeof record, "%05d,%05d,  %c\r", 1000 + 6000 * b, 91999 - 5100 * b, '1' + b);
        buttons += record;
    }
    WriteSeed("digitizer_record", "every-button", buttons);
    // Signs and blanks; a record without CR; a CR as the eleventh byte before a record.
    WriteSeed("digitizer_record", "signs-blanks-short",
              std::string("-1234,+0567,  1\r   12,   34,  5\r00250,00180,  3x0123456789\r61000,45700,  :\r"));
    // Button bytes outside '1' … '@': '0', 'A', 0xFF, a zero byte, each between valid records.
    WriteSeed("digitizer_record", "bad-button-bytes",
              std::string("00011,00022,  1\r00001,00002,  0\r00001,00002,  A\r00001,00002,  \xff\r", 64) +
                  std::string("00001,00002,  \0\r00033,00044,  2\r", 32));
    // Records without two numbers: no first number, no comma, no second number, a zero byte.
    WriteSeed("digitizer_record", "missing-numbers",
              std::string("abcde,05678,  1\r01234;05678,  1\r01234,x5678,  1\r", 48) +
                  std::string("12\0" "345678901  1\r-,05678,xxxx  1\r", 32));
    // Numbers at and beyond the 32-bit range, and digits running through the whole record.
    WriteSeed("digitizer_record", "overlong-numbers",
              std::string("-2147483648,0 2\r0,2147483647  3\r2147483648,1  1\r1,-2147483649 1\r"
                          "99999999999999 11,00000000000011"));
}
// Piece files as the cut-piece bar writes them: no piece, a plain piece and one with seams and
// every part, and a graded set of S, M and L with a group of two grading lines, grading points
// and three size records. The thumbnails are short fixed blocks (the reader skips them).
void WritePieceFileSeeds()
{
    const PieceThumbnailMaker thumbnail = [](CDrawCutPiece&) { return PackedDib{'D', 'I', 'B'}; };
    auto write = [&](const std::string& name, const std::vector<CDrawCutPiece*>& pieces,
                     const PieceFileGradingRef* grading) {
        CMemFile f;
        WritePieceFile(f, pieces, grading, thumbnail);
        WriteSeed("piece_file", name, f.Data());
        WriteSeed("piece_file_add", name, f.Data());
        WriteSeed("piece_file_head", name, f.Data());
        WriteSeed("gradora_piece_file", name, f.Data());
        WriteSeed("gradora_add_pieces", name, f.Data());
    };
    write("no-pieces", {}, nullptr);
    std::unique_ptr<CDrawObj> plain(MakeCutPiece(false)), seam(MakeCutPiece(true));
    std::unique_ptr<CDrawObj> full(MakeSeedPiece(false));
    CDrawCutPiece fullCut(*static_cast<CDrawPiece*>(full.get()), 0);
    write("plain-seam-full",
          {static_cast<CDrawCutPiece*>(plain.get()), static_cast<CDrawCutPiece*>(seam.get()), &fullCut}, nullptr);

    std::vector<std::unique_ptr<CDrawObj>> sized;
    std::vector<CDrawCutPiece*> pieces;
    std::vector<PieceSizeRecord> sizes;
    for (const char* size : {"S", "M", "L"}) {
        sized.emplace_back(MakeCutPiece(true));
        auto* cut = static_cast<CDrawCutPiece*>(sized.back().get());
        cut->m_info.SetText(CutPieceInfo::kSizeName, size);
        pieces.push_back(cut);
        PieceSizeRecord record;
        record.bytes.assign(60, 0);
        const int32_t length = 60;
        std::memcpy(record.bytes.data(), &length, 4);
        std::memcpy(record.bytes.data() + 4, size, std::strlen(size));
        record.bytes[28] = size[0] == 'M';
        sizes.push_back(std::move(record));
    }
    std::vector<PieceGroupRecord> groups(1);
    PieceGroupRecord& group = groups[0];
    group.bytes.assign(64 + 2 * 1028, 0);
    const int32_t count = 64 + 3 * 1028, entries = 2;
    const std::string name = pieces[0]->m_info.GetText(CutPieceInfo::kName);
    const std::string material = pieces[0]->m_info.GetText(CutPieceInfo::kMaterial);
    std::memcpy(group.bytes.data(), &count, 4);
    std::memcpy(group.bytes.data() + 4, name.data(), name.size());
    std::memcpy(group.bytes.data() + 24, material.data(), material.size());
    std::memcpy(group.bytes.data() + 60, &entries, 4);
    for (int e = 0; e < entries; ++e) {
        auto line = std::make_unique<CDrawPoly>();
        line->AddChild(new CDrawLine(0, 40.0f * static_cast<float>(e), 120, 40.0f * static_cast<float>(e)));
        group.lines.push_back(std::move(line));
    }
    CGradePointList points;
    points.AddPiecePoints(pieces[1]);
    PieceFileGradingRef grading{&groups, &points, &sizes};
    write("graded-s-m-l", pieces, &grading);

    // The grading library's files: the graded set with the header of graded exchange files, its
    // pieces in file order and scrambled, and a section without groups or points.
    auto extend = [&](const std::string& seed, const std::vector<CDrawCutPiece*>& inOrder,
                      const PieceFileGradingRef& section) {
        CMemFile f;
        PieceFileWriting how;
        how.headText = kExtendHeadText;
        WritePieceFile(f, inOrder, &section, thumbnail, how);
        WriteSeed("extend_file", seed, f.Data());
        WriteSeed("gradora_piece_file", "ext-" + seed, f.Data());
    };
    extend("graded-s-m-l", pieces, grading);
    extend("graded-l-s-m", {pieces[2], pieces[0], pieces[1]}, grading);
    const std::vector<PieceGroupRecord> noGroups;
    const std::vector<PieceSizeRecord> oneSize(sizes.begin() + 1, sizes.begin() + 2);
    CGradePointList noPoints;
    extend("one-size-only", {}, {&noGroups, &noPoints, &oneSize});
    // A grading line's opening of size M that is no number: refused whole.
    std::memcpy(group.bytes.data() + 64 + 4, &kNoNumber, 4);
    extend("opening-no-number", pieces, grading);
    // A grading point whose position is no number: refused whole as well.
    const float opening = 0.0f;
    std::memcpy(group.bytes.data() + 64 + 4, &opening, 4);
    CGradePointList::GetRecord(points.GetHeadPosition())->x = kNoNumber;
    extend("point-no-number", pieces, grading);

    // A knife pleat laid to its line's other side, open as every writer leaves it, in S, M and L:
    // closing it on reading and opening it on writing does not give back its outline.
    std::vector<std::unique_ptr<CDrawCutPiece>> pleated;
    std::vector<CDrawCutPiece*> pleatedPieces;
    for (const char* size : {"S", "M", "L"}) {
        CDrawFill outline;
        FillRectangleOutline(outline);
        CDrawPiece piece(outline);
        auto* line = new CDrawLine(50, 90, 50, -10);
        piece.AddInnerEntity(line, PER_INNER);
        piece.MakePleats(line, 20.0f, 20.0f, PLEAT_KNIFE | PLEAT_FOLD_SIDE | (1 << PLEAT_COUNT_SHIFT), nullptr, false);
        pleated.push_back(std::make_unique<CDrawCutPiece>(piece, 0));
        NameClothPiece(*pleated.back(), "pleat", size);
        pleatedPieces.push_back(pleated.back().get());
    }
    extend("knife-pleat-s-m-l", pleatedPieces, {&noGroups, &noPoints, &sizes});

    // A symmetric half without seam allowance (its left edge the axis), unfolded, with a knife
    // pleat held closed, which no writer of ours leaves so, in S, M and L: the grading program
    // opens it when it writes the piece, and reads it back open.
    std::vector<std::unique_ptr<CDrawCutPiece>> halves;
    std::vector<CDrawCutPiece*> halfPieces;
    for (const char* size : {"S", "M", "L"}) {
        CDrawFill outline;
        FillRectangleOutline(outline);
        CDrawPiece piece(outline);
        piece.GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece.m_dwFlags = 0x2;
        auto* line = new CDrawLine(50, 90, 50, -10);
        piece.AddInnerEntity(line, PER_INNER);
        piece.MakePleats(line, 20.0f, 20.0f, PLEAT_KNIFE | (1 << PLEAT_COUNT_SHIFT), nullptr, false);
        halves.push_back(std::make_unique<CDrawCutPiece>(piece, 0));
        halves.back()->SetUnfolded(1);
        halves.back()->ClosePleat(nullptr);
        NameClothPiece(*halves.back(), "half", size);
        halfPieces.push_back(halves.back().get());
    }
    extend("symmetric-half-pleat-closed-s-m-l", halfPieces, {&noGroups, &noPoints, &sizes});

    // A head with a true thumbnail, as the dialog paints it.
    CMemFile head;
    WritePieceFile(head, {pieces[0]}, nullptr, MakePieceThumbnail);
    WriteSeed("piece_file_head", "thumbnail", head.Data());
}

// Marker pieces as lay files hold them (the record, then the marker data): a piece with two
// matching points and a main one, a plain one, and damaged marker data.
void WriteMarkerPieceSeeds()
{
    auto entry = [](CDrawCutPiece& piece) {
        CMemFile f;
        piece.Save(&f, false);
        piece.SaveMarkerData(&f);
        return f.Data();
    };
    std::unique_ptr<CDrawCutPiece> plain(static_cast<CDrawCutPiece*>(MakeCutPiece(false)));
    std::unique_ptr<CDrawCutPiece> marked(static_cast<CDrawCutPiece*>(MakeCutPiece(true)));
    marked->m_matchLinks = {{1, 3}, {4, 6}};
    marked->m_mainMatchPoints = {{{20, 15}, 7, 8, 9}};
    marked->m_markerValue = 12;
    marked->m_info.SetInt(CutPieceInfo::kToLay, 2);
    marked->m_info.SetInt(CutPieceInfo::kOrientation, 2);
    WriteSeed("marker_piece", "plain", entry(*plain));
    const std::vector<uint8_t> bytes = entry(*marked);
    WriteSeed("marker_piece", "two-matching-one-main", bytes);
    // The marker data's n is 2 words after the record: say 3 there, or a main count past the end.
    CMemFile record;
    marked->Save(&record, false);
    const size_t n = record.Data().size() + 4;
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    WriteSeed("marker_piece", "count-not-the-records", with(n, 3));
    WriteSeed("marker_piece", "main-count-past-end", with(n + 4 + 16, 0x0FFFFFFF));
}

} // namespace

// The plotter's stroke font, assembled by hand as the tests do, whole and damaged.
void WriteStrokeFontSeeds()
{
    const std::vector<uint8_t> font = strokefont::TestFont();
    WriteSeed("stroke_font", "test-font", font);
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = font;
        strokefont::SetU32(f, at, v);
        return f;
    };
    WriteSeed("stroke_font", "count-past-file", with(0, 0x7FFFFFFF));
    WriteSeed("stroke_font", "offset-past-end", with(8, 0xFFFFFF00));
    WriteSeed("stroke_font", "length-past-end", with(font.size() >= 40 ? 32 : 0, 0x10000));
    std::vector<uint8_t> cut = font;
    cut.resize(font.size() - 5);
    WriteSeed("stroke_font", "cut-short", cut);
}

// The point grading rule files: a library of two rules, an empty one, one whose first count
// claims every byte after it and one of 256 empty formulas without its name list; point rules of three sizes with formulas, of none, with a formula
// filling its field and with an infinite amount; piece rules of one piece with two rule points
// (one in angle mode), of no piece, and with a pair or an angle that is no number.
void WriteGradeRuleSeeds()
{
    const std::vector<uint8_t> twoRules = EncodeFormulaLibrary({{"P3/4", Utf8ToGb("腰围/4+1")},
                                                                {Utf8ToGb("公式1(dx)"), "w"}, {"dx", "dy"}});
    WriteSeed("formula_library", "two-rules", twoRules);
    WriteSeed("formula_library", "empty", EncodeFormulaLibrary({}));
    std::vector<uint8_t> claiming = twoRules;
    const uint16_t claimed = static_cast<uint16_t>(claiming.size() - 2);
    std::memcpy(claiming.data(), &claimed, 2);
    WriteSeed("formula_library", "count-claims-every-byte", claiming);
    // Formulas whole (empty ones, one byte each) and the name list missing after them.
    std::vector<uint8_t> noNames = {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00};
    noNames.resize(noNames.size() + 0x100, 0);
    WriteSeed("formula_library", "no-name-list", noNames);
    WriteSeed("point_rule", "three-sizes", EncodePointRule({{{-5, 2.5f}, {0, 0}, {5, -2.5f}}, "P3/4", ""}));
    WriteSeed("point_rule", "no-sizes", EncodePointRule({}));
    WriteSeed("point_rule", "long-formula", EncodePointRule({{{1, 1}}, std::string(99, '9'), "P3"}));
    WriteSeed("point_rule", "infinite-amount",
              EncodePointRule({{{-5, 2.5f}, {std::numeric_limits<float>::infinity(), 0}, {5, -2.5f}}, "", ""}));
    std::unique_ptr<CDrawObj> piece(MakeCutPiece(true));
    PieceRuleSource source;
    source.piece = static_cast<CDrawCutPiece*>(piece.get());
    source.thumbnail = {'D', 'I', 'B'};
    source.sizeCount = 3;
    source.baseIndex = 1;
    for (int i = 0; i < 2; ++i) {
        PieceRulePoint p;
        p.record.x = 10.0f * static_cast<float>(i);
        p.record.key = i == 0;
        p.record.grading = 1;
        p.record.linkCount = 1;
        p.record.angleMode = static_cast<uint8_t>(i);
        p.record.angle = 90.0f;
        p.pairs = {{-4, -6}, {0, 0}, {4, 6}};
        source.points.push_back(p);
    }
    WriteSeed("piece_rule", "one-piece-two-points", EncodePieceRule(source));
    PieceRuleSource noNumber = source;
    noNumber.points[0].pairs[2].x = kNoNumber;
    WriteSeed("piece_rule", "pair-no-number", EncodePieceRule(noNumber));
    noNumber = source;
    noNumber.points[1].record.angle = kNoNumber;
    WriteSeed("piece_rule", "angle-no-number", EncodePieceRule(noNumber));
    source.piece = nullptr;
    source.points.resize(1);
    WriteSeed("piece_rule", "no-piece", EncodePieceRule(source));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // The writers read pen settings and the settings seed is written by the store: both in a
    // directory of their own.
    std::string dir = (fs::temp_directory_path() / "seed-settings-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("SUITE_SETTINGS_DIR", dir.c_str(), 1);

    WriteEntitySeeds();
    WriteClipboardBlockSeeds();
    WriteBlockFileSeeds();
    WriteCurveFileSeeds();
    WritePatternSeeds();
    WriteSettingsSeed();
    WriteTextSeeds();
    WriteSizeTableSeeds();
    WriteGridTransferSeeds();
    WriteFormulaListSeeds();
    WriteDigitizerRecordSeeds();
    WritePieceFileSeeds();
    WriteStrokeFontSeeds();
    WriteMarkerPieceSeeds();
    WriteGradeRuleSeeds();

    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

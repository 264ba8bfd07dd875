// The digitizer run of the pattern view. The digitizer's dialog turns each record of the tablet
// into a reading (the function of the pressed puck button and the puck's position on the board)
// and sends it through the main frame to the active view, whose state machine here builds the
// outline elements, makes a pattern piece of them, adds points, lines, arcs, curves, notches and
// a grain line to it, places a piece of the document by two reference points and puts the piece
// into the document. A piece can be graded on the board: each of its grading points is read on
// the base size's drawing and on each other size's, and the grading library (Gradlib.h) builds
// the pieces of every size; at the run's end they go to a piece file and to the cut-piece bar.
//
// The run's state belongs to the view that started it, so that closing a view leaves nothing
// behind that another view could follow. The elements of the run live on the pick stack of the
// running command, the new piece at its bottom, so that the view paints them until they go into
// the document.
#include "view/DesignView.h"

#include "File.h"
#include "Gradlib.h"
#include "MessageBeep.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "dialogs/DigitizerDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/FilePaths.h"
#include "process/Profile.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The board point that the first reading of a run puts at the centre of the view.
constexpr float kBoardCentreX = 610.0f, kBoardCentreY = 457.0f;
// Readings nearer than this to the last one in both axes (board units, 0.01 mm) are taken as it.
constexpr int64_t kSameReading = 20;
// The tolerance of snapping onto the outline, in logical units of the view.
constexpr float kOutlineTolerance = 5.0f;

// The tones of digitizer grading: a base-size reading, a size read, the last size read.
constexpr unsigned kToneBase = 5000, kToneSize = 7000, kToneDone = 3000, kToneLength = 5;

// A text in the grading library's 20-byte field: its first 19 bytes, never cutting a character.
struct GradeField {
    explicit GradeField(const std::string& text)
    {
        const std::string cut = CutGbToField(text, GRADLIB_TEXT_FIELD - 1);
        std::memcpy(bytes, cut.data(), cut.size());
    }
    char bytes[GRADLIB_TEXT_FIELD] = {};
};

bool IsPiece(const CDrawObj* e)
{
    return e && e->m_dwType == DOT_PIECE;
}

// A model coordinate back in board units, truncated; a value beyond the board units' range is
// held at its end.
int32_t ToPuck(float model, float origin, float centre)
{
    const double v = (static_cast<double>(model) - origin + centre) * 100.0;
    if (!(v > -2147483647.0))
        return -2147483647;
    if (!(v < 2147483647.0))
        return 2147483647;
    return static_cast<int32_t>(v);
}

} // namespace

FloatPoint CDesignView::DigitizerBoardSize(int model)
{
    return model == 0 ? FloatPoint{1220.0f, 920.0f} : FloatPoint{1600.0f, 1220.0f};
}

FloatPoint CDesignView::PuckToModel(const int32_t* puck) const
{
    return {static_cast<float>(puck[0]) * 0.01f + Digitizer.Origin.x - kBoardCentreX,
            static_cast<float>(puck[1]) * 0.01f + Digitizer.Origin.y - kBoardCentreY};
}

CDrawPiece* CDesignView::DigitizerPiece()
{
    DigitizerState& d = Digitizer;
    CDrawObj* found = nullptr;
    if (d.Piece == DigitizerState::PieceKind::New) {
        // The new piece stays at the bottom of the pick stack; a stack that was emptied (or taken
        // by another command) has taken it with it.
        if (m_pDocument->GetStepCommand() == CurrentCommand && m_pDocument->GetPickedCount() > 0 &&
            IsPiece(m_pDocument->GetPickedAt(0)))
            found = m_pDocument->GetPickedAt(0);
    } else if (d.Piece == DigitizerState::PieceKind::InDocument) {
        // Found again by the entity when the slots have closed up (the pattern data written).
        found = toolhelpers::FindKeptPiece(*m_pDocument, &d.PieceSlot, d.PieceEntity);
    }
    if (!found) {
        d.Piece = DigitizerState::PieceKind::None;
        d.PieceSlot = -1;
        d.PieceEntity = nullptr;
    }
    return static_cast<CDrawPiece*>(found);
}

void CDesignView::NoteDigitizedPieceChange()
{
    if (Digitizer.Piece == DigitizerState::PieceKind::InDocument)
        m_pDocument->NoteChange();
}

CDrawObj* CDesignView::PieceOutlineElementAt(CDrawPiece* piece, float x, float y) const
{
    const float tol = kOutlineTolerance / Scale;
    for (int i = piece->GetEntityCount(CDrawPiece::PART_OUTLINE) - 1; i >= 0; --i) {
        CDrawObj* e = piece->GetOutlineElement(i);
        float hx = x, hy = y;
        if (e && dynamic_cast<CDrawLineBase*>(e) && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
            return e;
    }
    return nullptr;
}

void CDesignView::SnapOntoPieceOutline(CDrawPiece* piece, float* x, float* y) const
{
    if (!piece)
        return;
    if (CDrawObj* e = PieceOutlineElementAt(piece, *x, *y))
        static_cast<CDrawLineBase*>(e)->PlacePointOn(x, y);
}

// ---- Starting and ending a run ----

void CDesignView::OnUpdateDigitizerInput(CCmdUI* ui)
{
    ui->SetCheck(0);
    ui->Enable(true);
}

void CDesignView::OnDigitizerInput()
{
    if (DigitizerDialog && DigitizerDialog->isVisible()) {
        OnDigitizerData(9, nullptr);
        return;
    }
    // The sizes of the size table, for grading.
    SizeNames.clear();
    {
        CDesignDoc* doc = GetDocument();
        CSizeTableDlg dlg(this, doc->m_nUnit, false, std::string(), {true, doc->GetPathName(), doc->RecordFilePath});
        if (dlg.DoModal() == IDOK) {
            SizeNames = dlg.GetSizeNames();
            doc->TakeSizeTableInUse();
        }
    }
    // The board.
    int model = 0;
    if (GetProfileInt("Digital Setting", "Default", 0) == 0) {
        CDigitizerModelDlg dlg(this);
        dlg.DoModal();
        model = dlg.m_nModel;
    } else
        model = GetProfileInt("Digital Setting", "Digital Size", 0);
    const FloatPoint board = DigitizerBoardSize(model);

    // A dialog left hidden by the last run goes; the new one starts reading the tablet.
    if (DigitizerDialog && DigitizerDialog->parent() == this)
        delete DigitizerDialog;
    DigitizerDialog = new CDigitizerDlg(this);
    DigitizerActive = 1;

    // The board fills the view.
    const QRect rc = viewport()->rect();
    CRect client(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
    FloatRect shown;
    ClientRectToModel(&client, &shown);
    const float s = std::min((shown.right - shown.left) / board.x, std::fabs(shown.bottom - shown.top) / board.y);
    SetZoom(s);

    OnDigitizerData(kPuckReset, nullptr);
    EndTool();
}

void CDesignView::ResetDigitizerRun()
{
    DigitizerState& d = Digitizer;
    d.Origin = {-FLT_MAX, -FLT_MAX};
    d.Function = -1;
    d.LastPuck[0] = d.LastPuck[1] = DigitizerState::kNoPuck;
    d.Piece = DigitizerState::PieceKind::None;
    d.PieceSlot = -1;
    d.PieceEntity = nullptr;
    d.Count = 0;
    d.Grading = 0;
}

void CDesignView::EndDigitizerRun()
{
    DigitizerState& d = Digitizer;
    CDrawPiece* piece = DigitizerPiece();
    // While grading, Count counts the graded readings of a point: the function that was in
    // progress was finished when grading began, and ending mid-point finishes nothing.
    if (d.Function == kPuckCurve && d.Grading == 0) {
        if (d.Count == 2) {
            delete m_pDocument->PopPicked(CurrentCommand);
            d.Count = 0;
        } else if (d.Count > 2) {
            if (piece) {
                std::unique_ptr<CDrawObj> top(m_pDocument->PopPicked(CurrentCommand));
                if (auto* curve = dynamic_cast<CDrawCurve*>(top.get()); curve && !IsPiece(curve)) {
                    for (int i = 0; i < curve->GetPointCount(); ++i) {
                        float x = curve->GetPointX(i), y = curve->GetPointY(i);
                        SnapOntoPieceOutline(piece, &x, &y);
                        curve->SetPoint(i, x, y);
                    }
                    piece->AddInnerEntity(top.release(), 0);
                    NoteDigitizedPieceChange();
                } else if (top)
                    m_pDocument->PushPicked(top.release(), CurrentCommand);
            }
            d.Count = 0;
        }
    }
    // A function that still counts readings is finished as another function would finish it, so
    // that the piece goes into the document with what was digitized (a line chain counts until
    // another function starts).
    if (d.Count != 0) {
        FinishDigitizerFunction();
        d.Count = 0;
    }
    StoreDigitizedPiece(CurrentCommand);
    d.LastPuck[0] = d.LastPuck[1] = DigitizerState::kNoPuck;

    DigitizerActive = 0;
    if (DigitizerDialog) {
        DigitizerDialog->hide();
        if (auto* dlg = dynamic_cast<CDigitizerDlg*>(DigitizerDialog))
            dlg->StopReading();
    }
    // What was graded in the run goes to a piece file and to the cut-piece bar.
    if (d.GradeHandle != 0)
        FinishDigitizerGrading();
}

void CDesignView::StoreDigitizedPiece(unsigned command)
{
    DigitizerState& d = Digitizer;
    CDrawPiece* piece = DigitizerPiece();
    const bool isNew = piece && d.Piece == DigitizerState::PieceKind::New;
    // Loose elements without a piece are dropped; with a piece, all but the piece.
    while (m_pDocument->GetPickedCount() > 0 && m_pDocument->GetStepCommand() == command) {
        CDrawObj* e = m_pDocument->PopPicked(command);
        if (e != piece)
            delete e;
    }
    if (isNew && !m_pDocument->AddObject(piece))
        delete piece;
    d.Piece = DigitizerState::PieceKind::None;
    d.PieceSlot = -1;
    d.PieceEntity = nullptr;
}

// ---- The function in progress ----

void CDesignView::FinishDigitizerFunction()
{
    DigitizerState& d = Digitizer;
    // While grading, Function is the one finished when grading began and Count the graded
    // readings of the current point: there is nothing to finish.
    if (d.Grading == 1)
        return;
    CDrawPiece* piece = DigitizerPiece();
    switch (d.Function) {
    case kPuckArc:
        if (d.Count == 1)
            d.Count = 0;
        else if (d.Count == 2) {
            // The arc still waiting for its end point.
            CDrawObj* top = m_pDocument->TopPicked(CurrentCommand);
            if (dynamic_cast<CDrawArc*>(top) && !IsPiece(top))
                delete m_pDocument->PopPicked(CurrentCommand);
            d.Count = 0;
        }
        break;
    case kPuckCurve: {
        if (d.Count == 1) {
            d.Count = 0;
            break;
        }
        if (d.Count < 2)
            break;
        CDrawObj* top = m_pDocument->TopPicked(CurrentCommand);
        if (!dynamic_cast<CDrawCurve*>(top) || IsPiece(top)) {
            d.Count = 0;
            break;
        }
        std::unique_ptr<CDrawObj> curve(m_pDocument->PopPicked(CurrentCommand));
        if (d.Count == 2) {
            // Two readings make no curve.
        } else if (!piece)
            m_pDocument->PushPicked(curve.release(), CurrentCommand); // a loose outline element
        else {
            piece->AddInnerEntity(curve.release(), 0);
            NoteDigitizedPieceChange();
        }
        d.Count = 0;
        break;
    }
    case kPuckNotch:
        if (d.Count == 1) {
            CDrawObj* top = m_pDocument->TopPicked(CurrentCommand);
            if (dynamic_cast<CDrawNotches*>(top)) {
                std::unique_ptr<CDrawObj> group(m_pDocument->PopPicked(CurrentCommand));
                if (piece && piece->AddMark(group.get())) {
                    group.release();
                    NoteDigitizedPieceChange();
                }
            }
        }
        break;
    case kPuckExistingPiece:
        // The located points are dropped; a locating tool still running ends with them.
        if (CurrentCommand == kLocatePiece)
            EndTool();
        else {
            delete m_pDocument->PopPicked(kLocatePiece);
            delete m_pDocument->PopPicked(kLocatePiece);
        }
        d.Count = 0;
        break;
    default:
        break;
    }
}

// ---- The readings ----

intptr_t CDesignView::OnDigitizerData(int code, int32_t* reading)
{
    DigitizerState& d = Digitizer;
    if (reading)
        ++m_nDigitizerReadings;
    // While a piece is graded only graded points, 新裁片 and the end are taken from the tablet (the
    // view's own calls without a reading, the run's end among them, always are).
    if (d.Grading == 1 && reading && code != kPuckPoint && code != kPuckNewPiece && code != kPuckExit)
        return 0;
    // A view takes readings only for its own run.
    if (reading && !DigitizerActive)
        return 0;
    const bool hasLast = d.LastPuck[0] != DigitizerState::kNoPuck || d.LastPuck[1] != DigitizerState::kNoPuck;
    // After 取消 a line, arc or curve without a piece starts where the cancelled element began.
    if (d.ResumeFromLast == 1 && code >= kPuckLine && code <= kPuckCurve && reading && !DigitizerPiece()) {
        d.ResumeFromLast = 0;
        if (hasLast) {
            int32_t first[2] = {d.LastPuck[0], d.LastPuck[1]};
            OnDigitizerData(code, first);
        }
    }

    if (!reading) {
        if (code == 9)
            EndDigitizerRun();
        else if (code == kPuckReset)
            ResetDigitizerRun();
        else if (code == kPuckCancel)
            d.ResumeFromLast = 1;
        if (code != kPuckCancel)
            d.ResumeFromLast = 0;
        Invalidate(true);
        return -1;
    }

    // The same point again.
    if (d.LastPuck[0] != DigitizerState::kNoPuck || d.LastPuck[1] != DigitizerState::kNoPuck) {
        if (std::llabs(static_cast<int64_t>(reading[0]) - d.LastPuck[0]) < kSameReading &&
            std::llabs(static_cast<int64_t>(reading[1]) - d.LastPuck[1]) < kSameReading) {
            reading[0] = d.LastPuck[0];
            reading[1] = d.LastPuck[1];
        }
    }
    // The first reading anchors the board at the centre of the view.
    if (d.Origin.x == -FLT_MAX) {
        d.Origin = ClientCentreModel();
        d.Count = 0;
        d.Function = -1;
        d.Piece = DigitizerState::PieceKind::None;
        d.LastPuck[0] = reading[0];
        d.LastPuck[1] = reading[1];
        d.Grading = 0;
    } else if (d.Function == -1 && !DigitizerPiece()) {
        d.LastPuck[0] = reading[0];
        d.LastPuck[1] = reading[1];
        d.Grading = 0;
    }

    if (d.Function != -1 && d.Function != code)
        FinishDigitizerFunction();

    CDrawPiece* piece = DigitizerPiece();
    const unsigned cmd = CurrentCommand;
    const FloatPoint m = PuckToModel(reading);
    auto takeReading = [&] {
        d.LastPuck[0] = reading[0];
        d.LastPuck[1] = reading[1];
    };
    // The first reading of a line, arc or curve without a piece: the element starts where the
    // last function ended.
    auto firstReading = [&] {
        if (!piece) {
            reading[0] = d.LastPuck[0];
            reading[1] = d.LastPuck[1];
        }
        d.Count = 1;
    };

    switch (code) {
    case kPuckPoint: {
        if (d.Grading == 1) {
            DigitizeGradedPoint(piece, m);
            break;
        }
        // A point needs a piece.
        if (!piece)
            break;
        float x = m.x, y = m.y;
        SnapOntoPieceOutline(piece, &x, &y);
        auto* point = new CDrawPoint(x, y);
        point->m_dwType |= DOT_PIECE;
        piece->AddInnerEntity(point, 0);
        NoteDigitizedPieceChange();
        d.Function = kPuckPoint;
        takeReading();
        break;
    }
    case kPuckLine:
        if (d.Function == kPuckLine && d.Count != 0) {
            const FloatPoint a = PuckToModel(d.LastPuck);
            auto line = std::make_unique<CDrawLine>(a.x, a.y, m.x, m.y);
            line->m_dwType |= DOT_PIECE;
            if (piece) {
                float x0 = a.x, y0 = a.y, x1 = m.x, y1 = m.y;
                SnapOntoPieceOutline(piece, &x0, &y0);
                SnapOntoPieceOutline(piece, &x1, &y1);
                line->SetPoint(0, x0, y0);
                line->SetPoint(1, x1, y1);
            }
            // A segment whose ends coincide is no element, and the chain stays at its last reading,
            // so that a reading too close to it leaves no gap.
            if (line->m_dwState & DOS_VALID) {
                if (!piece)
                    m_pDocument->PushPicked(line.release(), cmd);
                else {
                    piece->AddInnerEntity(line.release(), 0);
                    NoteDigitizedPieceChange();
                }
                takeReading();
            }
        } else {
            firstReading();
            takeReading();
        }
        d.Function = kPuckLine;
        break;
    case kPuckArc:
        if (d.Function == kPuckArc && d.Count == 1) {
            const FloatPoint a = PuckToModel(d.LastPuck);
            auto* arc = new CDrawArc(a.x, a.y, m.x, m.y, m.x, m.y);
            arc->m_dwType |= DOT_PIECE;
            m_pDocument->PushPicked(arc, cmd);
            d.Count = 2;
        } else if (d.Function == kPuckArc && d.Count == 2) {
            CDrawObj* top = m_pDocument->TopPicked(cmd);
            auto* arc = IsPiece(top) ? nullptr : dynamic_cast<CDrawArc*>(top);
            if (!arc)
                d.Count = 0; // the arc went with the pick stack
            else {
                arc->SetPoint(2, m.x, m.y);
                // Three readings on a line wait for another end point.
                if (arc->m_dwState & DOS_VALID) {
                    d.Count = 0;
                    if (piece) {
                        m_pDocument->PopPicked(cmd);
                        for (int i = 0; i < 3; ++i) {
                            float x = arc->GetPointX(i), y = arc->GetPointY(i);
                            SnapOntoPieceOutline(piece, &x, &y);
                            arc->SetPoint(i, x, y);
                        }
                        piece->AddInnerEntity(arc, 0);
                        NoteDigitizedPieceChange();
                    }
                }
            }
        } else
            firstReading();
        takeReading();
        d.Function = kPuckArc;
        break;
    case kPuckCurve:
        if (d.Function == kPuckCurve && d.Count == 1) {
            const FloatPoint a = PuckToModel(d.LastPuck);
            auto* curve = new CDrawCurve;
            curve->m_dwType |= DOT_PIECE;
            curve->AppendNode(a.x, a.y, 1.0f, true);
            curve->AppendNode(m.x, m.y, 1.0f, true);
            m_pDocument->PushPicked(curve, cmd);
            d.Count = 2;
        } else if (d.Function == kPuckCurve && d.Count >= 2) {
            CDrawObj* top = m_pDocument->TopPicked(cmd);
            if (auto* curve = IsPiece(top) ? nullptr : dynamic_cast<CDrawCurve*>(top)) {
                curve->AppendNode(m.x, m.y, 1.0f, true);
                d.Count = 3;
            } else
                d.Count = 0; // the curve went with the pick stack
        } else
            firstReading();
        takeReading();
        d.Function = kPuckCurve;
        break;
    case kPuckNotch:
        if (!piece)
            return 0;
        if (DigitizeNotch(piece, m) == 0)
            return 0;
        break;
    case kPuckGrade:
        if (piece && d.Grading == 0)
            StartDigitizerGrading(piece);
        break;
    case kPuckGrainLine:
        if (!piece)
            return 0;
        // The second point pairs only with a first reading of this function.
        if (d.Function == kPuckGrainLine && d.Count != 0) {
            const FloatPoint a = PuckToModel(d.LastPuck);
            piece->SetGrainLine(new CDrawGrainLine(a.x, a.y, m.x, m.y));
            NoteDigitizedPieceChange();
            d.Count = 0;
        } else {
            takeReading();
            d.Count = 1;
        }
        d.Function = kPuckGrainLine;
        break;
    case kPuckNewPiece: {
        if (piece)
            StoreDigitizedPiece(cmd);
        d.Piece = DigitizerState::PieceKind::None;
        EndTool();
        ResetDigitizerRun();
        break;
    }
    case kPuckEndFunction:
        d.Count = 0;
        d.Function = 8;
        break;
    case kPuckMakePiece:
        if (piece)
            return 0;
        if (DigitizeMakePiece() == 0) {
            Invalidate(true);
            return 0;
        }
        break;
    case kPuckCancel:
        DigitizeCancel(piece);
        break;
    case kPuckExit:
        OnDigitizerData(9, nullptr);
        break;
    case kPuckExistingPiece:
        if (DigitizeExistingPiece(reading, m) == 0)
            return 0;
        break;
    default:
        break;
    }

    if (code != kPuckCancel)
        d.ResumeFromLast = 0;
    Invalidate(true);
    return -1;
}

intptr_t CDesignView::DigitizeNotch(CDrawPiece* piece, FloatPoint m)
{
    DigitizerState& d = Digitizer;
    const unsigned cmd = CurrentCommand;
    float x = m.x, y = m.y;
    CDrawObj* top = m_pDocument->TopPicked(cmd);
    auto* group = d.Function == kPuckNotch && d.Count == 1 ? dynamic_cast<CDrawNotches*>(top) : nullptr;
    if (group && group->m_pElement) {
        // A further notch on the group's element.
        auto* line = dynamic_cast<CDrawLineBase*>(group->m_pElement);
        float hx = x, hy = y;
        const bool hit = line && group->m_pElement->HitTest(&hx, &hy, kOutlineTolerance / Scale, 0xFFFFFFFFu);
        int k = CDrawNotches::kMaxNotches; // the new notch's place; none: every place is looked at
        if (hit) {
            line->PlacePointOn(&x, &y);
            k = 0;
            while (k < CDrawNotches::kMaxNotches && group->m_afSpacing[k] != -FLT_MAX && group->m_afSpacing[k] > 0.0f)
                ++k;
            if (k == CDrawNotches::kMaxNotches) {
                d.Function = kPuckNotch;
                return -1; // no free place
            }
            float length = line->LengthToXY(x, y, 1);
            if (group->m_bFromEnd)
                length = line->GetLength(nullptr, false) - length;
            for (int i = 0; i < k; ++i)
                length -= group->m_afSpacing[i];
            group->m_afSpacing[k] = length;
        }
        // The spacings before the new one to whole hundredths of a millimetre, none negative; the
        // new one and the free ones after it 0 unless they are positive.
        for (int i = 0; i < CDrawNotches::kMaxNotches; ++i) {
            float& v = group->m_afSpacing[i];
            if (i < k) {
                v = std::trunc(v * 100.0f) / 100.0f;
                if (v < 0.0f)
                    v = 0.0f;
            } else if (!(v > 0.0f))
                v = 0.0f;
        }
        group->m_pPiece = piece;
        group->BuildMarks(group->m_pElement, piece->GetSeamLine(group->m_pElement));
        d.Function = kPuckNotch;
        return -1;
    }
    // A new group on the outline element under the reading.
    d.Function = kPuckNotch;
    CDrawObj* element = PieceOutlineElementAt(piece, x, y);
    if (!element)
        return -1;
    auto* line = static_cast<CDrawLineBase*>(element);
    line->PlacePointOn(&x, &y);
    const int last = element->GetPointCount() - 1;
    const float dFirst = std::hypot(x - element->GetPointX(0), y - element->GetPointY(0));
    const float dLast = std::hypot(x - element->GetPointX(last), y - element->GetPointY(last));
    element->m_nTag = dLast <= dFirst ? 1 : 0;
    auto newGroup = std::make_unique<CDrawNotches>();
    newGroup->m_pElement = element;
    newGroup->m_bFromEnd = element->m_nTag;
    const float length = line->LengthToXY(x, y, 1);
    newGroup->m_afSpacing[0] = newGroup->m_bFromEnd ? line->GetLength(nullptr, false) - length : length;
    newGroup->m_nNotchType = NOTCH_T;
    newGroup->m_fWidth = 5.0f;
    newGroup->m_fDepth = 5.0f;
    // Linked to its piece before its marks are built, so that its net spacings are measured.
    newGroup->m_pPiece = piece;
    newGroup->BuildMarks(element, piece->GetSeamLine(element));
    m_pDocument->PushPicked(newGroup.release(), cmd);
    d.Count = 1;
    return -1;
}

intptr_t CDesignView::DigitizeMakePiece()
{
    DigitizerState& d = Digitizer;
    const unsigned cmd = CurrentCommand;
    m_pDocument->TopPicked(cmd); // the pick stack is the running command's
    const int n = m_pDocument->GetPickedCount();
    if (n == 0)
        return 0;
    // The outline is found among copies, so that the digitized elements stay as they are when
    // it does not close: in pop order, the last digitized element first.
    CDrawComposite outline;
    for (int i = n - 1; i >= 0; --i)
        if (CDrawObj* copy = CloneObject(m_pDocument->GetPickedAt(i))) {
            copy->m_nIndex = outline.GetChildCount();
            outline.CDrawComposite::AddChild(copy);
        }
    if (outline.GetChildCount() == 0)
        return 0;
    // Closed: the first digitized element starts where the last one ends.
    CDrawObj* firstDigitized = outline.GetChild(outline.GetChildCount() - 1);
    const CDrawObj* lastDigitized = outline.GetChild(0);
    const int lastPoint = lastDigitized->GetPointCount() - 1;
    if (lastPoint >= 0 && firstDigitized->GetPointCount() > 0)
        firstDigitized->SetPoint(0, lastDigitized->GetPointX(lastPoint), lastDigitized->GetPointY(lastPoint));
    d.Function = -1;
    d.Count = 0;
    CDrawFill fill;
    if (!fill.BuildFillRegion(&outline))
        return 0; // the digitized elements stay on the pick stack
    auto piece = std::make_unique<CDrawPiece>(fill);
    if (!(piece->m_dwState & DOS_VALID))
        return 0;
    while (m_pDocument->GetPickedCount() > 0)
        delete m_pDocument->PopPicked(cmd);
    piece->m_nIndex = -1;
    m_pDocument->PushPicked(piece.release(), cmd);
    d.Piece = DigitizerState::PieceKind::New;
    d.PieceSlot = -1;
    d.PieceEntity = nullptr;
    return -1;
}

void CDesignView::DigitizeCancel(CDrawPiece* piece)
{
    DigitizerState& d = Digitizer;
    const unsigned cmd = CurrentCommand;
    CDrawObj* top = m_pDocument->TopPicked(cmd);
    if (top && top != piece) {
        std::unique_ptr<CDrawObj> e(m_pDocument->PopPicked(cmd));
        const uint32_t type = e->m_dwType;
        if (((type & DOT_LINEBASE) && !(type & DOT_COMPOSITE)) || (type & DOT_POLY)) {
            if (e->GetPointCount() > 0) {
                d.LastPuck[0] = ToPuck(e->GetPointX(0), d.Origin.x, kBoardCentreX);
                d.LastPuck[1] = ToPuck(e->GetPointY(0), d.Origin.y, kBoardCentreY);
            }
        }
    } else if (!(d.Function == kPuckGrainLine && d.Count == 0) && piece) {
        // The piece stays; its last inner entity goes.
        const int n = piece->GetEntityCount(CDrawPiece::PART_INNER);
        if (n > 0) {
            piece->RemoveEntity(piece->GetInnerEntity(n - 1), true);
            NoteDigitizedPieceChange();
        }
    }
    d.Function = -1;
    d.Count = 0;
    d.ResumeFromLast = 1;
}

intptr_t CDesignView::DigitizeExistingPiece(int32_t* reading, FloatPoint m)
{
    DigitizerState& d = Digitizer;
    if (d.Count == 0) {
        // A new piece not in the document yet goes in first, with what it holds: the locating
        // tool's first step clears the pick stack it lies on.
        if (d.Piece == DigitizerState::PieceKind::New && DigitizerPiece())
            StoreDigitizedPiece(CurrentCommand);
        // The locating tool: the piece and its two points come from the mouse.
        d.Piece = DigitizerState::PieceKind::None;
        d.Count = 1;
        CurrentCommand = kLocatePiece;
        m_pDocument->SetStep(0, kLocatePiece);
        PostToMainWindow(WM_SHOWPROMPT, kLocatePiece, 0);
        ToolClickHandler = &CDesignView::ToolLocatePiece;
        ToolMoveHandler = nullptr;
        d.Function = kPuckExistingPiece;
        return -1;
    }
    // Until the locating tool has finished, readings wait.
    if (CurrentCommand != 0)
        return -1;
    if (d.Count == 1) {
        // The piece located, and the board position of its first point.
        int* index = m_pDocument->GetStepCommand() == kLocatePiece ? m_pDocument->GetIndexArray() : nullptr;
        CDrawObj* e = index && m_pDocument->GetIndexCount() >= 1 ? KeptPiece(&index[0]) : nullptr;
        if (!IsPiece(e))
            return 0;
        d.Piece = DigitizerState::PieceKind::InDocument;
        d.PieceSlot = index[0];
        d.PieceEntity = e;
        d.LastPuck[0] = reading[0];
        d.LastPuck[1] = reading[1];
        d.Count = 2;
        return -1;
    }
    // The second board point: the piece moves so that its first located point lies on the
    // first board point and turns so that its two points point as the board points do, as one
    // undo step.
    std::unique_ptr<CDrawObj> b(m_pDocument->PopPicked(kLocatePiece));
    std::unique_ptr<CDrawObj> a(m_pDocument->PopPicked(kLocatePiece));
    CDrawPiece* piece = DigitizerPiece();
    d.Count = 0;
    d.Function = -1;
    if (!a || !b || !piece)
        return 0;
    const FloatPoint p1 = PuckToModel(d.LastPuck);
    const float ax = a->GetPointX(0), ay = a->GetPointY(0), bx = b->GetPointX(0), by = b->GetPointY(0);
    std::unique_ptr<CDrawObj> copy(CloneObject(piece));
    if (!IsPiece(copy.get()))
        return 0;
    copy->Offset(p1.x - ax, p1.y - ay);
    const float angle = std::atan2(m.y - p1.y, m.x - p1.x) - std::atan2(by - ay, bx - ax);
    copy->Rotate(p1.x, p1.y, angle);
    CDrawObj* old = piece;
    CDrawObj* moved = copy.get();
    if (!m_pDocument->ReplaceObjectsPairwise(&old, &moved, 1))
        return 0;
    copy.release();
    // The moved copy holds the piece's slot.
    d.PieceEntity = moved;
    d.LastPuck[0] = d.LastPuck[1] = DigitizerState::kNoPuck;
    return -1;
}

// ---- Digitizer grading ----

void CDesignView::StartDigitizerGrading(CDrawPiece* piece)
{
    DigitizerState& d = Digitizer;
    d.Grading = 1;
    // The bar makes its cut piece (naming the piece when it has no name yet).
    if (CMainFrame* frame = GetMainFrame())
        frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(piece),
                           reinterpret_cast<intptr_t>(static_cast<QWidget*>(this)));
    // Grading needs two sizes, one of them the piece's.
    if (SizeNames.size() < 2)
        return;
    if (std::find(SizeNames.begin(), SizeNames.end(), piece->m_strSize) == SizeNames.end()) {
        d.Grading = 0;
        return;
    }
    Beep(kToneDone, kToneLength);
    d.Count = 0;

    const GradeField size(piece->m_strSize);
    if (d.GradeHandle == 0) {
        // One workspace for the run, with the run's size table.
        d.GradeHandle = AllocSpaceForExtend();
        std::vector<char> table(SizeNames.size() * GRADLIB_TEXT_FIELD, 0);
        for (size_t i = 0; i < SizeNames.size(); ++i) {
            const GradeField name(SizeNames[i]);
            std::memcpy(table.data() + i * GRADLIB_TEXT_FIELD, name.bytes, GRADLIB_TEXT_FIELD);
        }
        SetClothSizeTable(static_cast<uint32_t>(d.GradeHandle), table.data(), static_cast<int32_t>(SizeNames.size()),
                          size.bytes);
    }

    // The piece goes to the workspace as a cut piece of one piece, in a block of its record.
    CDrawCutPiece cut(*piece, 0);
    cut.m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    if (cut.m_pGrainLine) {
        char text[256];
        const std::string format = LoadString(612);
        std::snprintf(text, sizeof text, format.c_str(), "", piece->m_strName.c_str(), 1, piece->m_strSize.c_str(),
                      piece->m_strMaterial.c_str());
        cut.m_pGrainLine->m_strText = text;
    }
    cut.m_info.SetText(CutPieceInfo::kName, piece->m_strName);
    cut.m_info.SetText(CutPieceInfo::kSizeName, piece->m_strSize);
    cut.m_info.SetText(CutPieceInfo::kMaterial, piece->m_strMaterial);
    CMemFile record;
    cut.Save(&record, false);
    const std::vector<uint8_t>& bytes = record.Data();
    const auto count = static_cast<uint32_t>(bytes.size());
    if (void* block = std::malloc(GRADLIB_BLOCK_COUNT_SIZE + bytes.size())) {
        std::memcpy(block, &count, sizeof count);
        std::memcpy(static_cast<uint8_t*>(block) + GRADLIB_BLOCK_COUNT_SIZE, bytes.data(), bytes.size());
        AddCloth(static_cast<uint32_t>(d.GradeHandle), block);
        std::free(block);
    }
}

void CDesignView::DigitizeGradedPoint(CDrawPiece* piece, FloatPoint m)
{
    DigitizerState& d = Digitizer;
    const int n = static_cast<int>(SizeNames.size());
    // Fewer than two sizes, or no workspace: grading takes no point.
    if (!piece || n < 2 || d.GradeHandle == 0)
        return;
    const CDrawPoint ref = piece->GetReferencePoint();
    const FloatPoint rel{m.x - ref.GetPointX(0), m.y - ref.GetPointY(0)};
    if (d.Count == 0) {
        d.GradeBasePoint = rel;
        Beep(kToneBase, kToneLength);
        d.Count = 1;
        return;
    }
    if (d.Count >= n)
        return;
    // The Count-th size of the table, the piece's own size skipped.
    std::string size;
    for (int i = 0, k = 0; i < n; ++i) {
        if (SizeNames[static_cast<size_t>(i)] == piece->m_strSize)
            continue;
        if (++k == d.Count) {
            size = SizeNames[static_cast<size_t>(i)];
            break;
        }
    }
    const GradeField name(piece->m_strName), material(piece->m_strMaterial), sizeName(size);
    const float base[2] = {d.GradeBasePoint.x, d.GradeBasePoint.y}, graded[2] = {rel.x, rel.y};
    ExtendCloth(static_cast<uint32_t>(d.GradeHandle), name.bytes, material.bytes, base, graded, sizeName.bytes);
    if (d.Count == n - 1) {
        // The last size: the next reading is the base size's of the next grading point.
        Beep(kToneDone, kToneLength);
        d.Count = 0;
    } else {
        Beep(kToneSize, kToneLength);
        ++d.Count;
    }
}

void CDesignView::FinishDigitizerGrading()
{
    DigitizerState& d = Digitizer;
    const auto handle = static_cast<uint32_t>(d.GradeHandle);
    // The user chooses the piece file in the library's dialog.
    SaveExtendFile(handle, "");
    // The bar reads the graded set from a temporary piece file, which goes once it is read; a file
    // the library could not write is not read.
    const std::string temporary = CreatePrivateTempFile("EXT", "TMP");
    if (!temporary.empty()) {
        if (SaveExtendFile(handle, temporary.c_str()) == 1) {
            CMainFrame* frame = GetMainFrame();
            if (frame && frame->m_wndPieceBar)
                frame->m_wndPieceBar->ReadPieceFile(temporary.c_str(), true);
        }
        std::remove(temporary.c_str());
    }
    FreeSpaceForExtend(handle);
    d.GradeHandle = 0;
    d.Grading = 0;
}

void CDesignView::ForgetDigitizerGrading()
{
    if (Digitizer.GradeHandle != 0)
        FreeSpaceForExtend(static_cast<uint32_t>(Digitizer.GradeHandle));
    Digitizer.GradeHandle = 0;
    Digitizer.Grading = 0;
}

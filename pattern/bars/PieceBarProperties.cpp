// 裁片属性: the piece settings dialog on a thumbnail's piece, and everything that follows the
// piece's name, size and material: the thumbnails and materials, the other sizes of a graded base
// piece, the document's pattern piece and the grading records.
//
// Before anything is renamed, each piece that the edit renames (the piece itself and, for a graded
// base piece whose name or material changes, each of its other sizes) is checked against every
// other piece of the bar: a name, size and material held already is refused with "裁片名重复"
// and the piece keeps what it had, so no two pieces of the bar ever share them.
#include "bars/PieceBar.h"

#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/DialogHelpers.h"
#include "PieceSettingDlg.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include "MessageBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::string PropText(const CDrawCutPiece* p, size_t offset)
{
    return p->m_info.GetText(offset);
}

bool PropHasTriple(const CDrawCutPiece* p, const std::string& name, const std::string& size,
                   const std::string& material)
{
    return PropText(p, CutPieceInfo::kName) == name && PropText(p, CutPieceInfo::kSizeName) == size &&
           PropText(p, CutPieceInfo::kMaterial) == material;
}

// The piece's own texts from its information block.
void TakeTextsFromInfo(CDrawCutPiece* p)
{
    p->m_strName = PropText(p, CutPieceInfo::kName);
    p->m_strMaterial = PropText(p, CutPieceInfo::kMaterial);
    p->m_strSize = PropText(p, CutPieceInfo::kSizeName);
}

// A 20-byte text field of a piece group record, zero padded.
void SetGroupText(PieceGroupRecord& group, size_t offset, const std::string& text)
{
    if (offset + PieceGroupRecord::kTextSize > group.bytes.size())
        return;
    const std::string key = CGradePointList::KeyText(text);
    std::memset(group.bytes.data() + offset, 0, PieceGroupRecord::kTextSize);
    std::memcpy(group.bytes.data() + offset, key.data(), key.size());
}

} // namespace

void CPieceBar::OnCutPieceProperties()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return;
    CDesignView* view = CommandView();
    CDesignDoc* doc = CommandDocument();
    CDrawCutPiece* p = m_entries[static_cast<size_t>(m_nSelected)].m_pShown;
    if (!view || !doc || !p)
        return;
    CloseStrip();
    const CutPieceInfo o = p->m_info;
    const std::string oName = o.GetText(CutPieceInfo::kName), oSize = o.GetText(CutPieceInfo::kSizeName),
                      oMaterial = o.GetText(CutPieceInfo::kMaterial);

    // The pattern piece of the document that the cut piece was made from.
    CDrawPiece* d = nullptr;
    for (int i = 0; i < doc->GetObjectCount() && !d; ++i) {
        auto* piece = dynamic_cast<CDrawPiece*>(doc->GetObjectAt(i));
        if (piece && (piece->m_dwType & DOT_PIECE) && piece->m_strName == p->m_strName &&
            piece->m_strSize == p->m_strSize && piece->m_strMaterial == p->m_strMaterial)
            d = piece;
    }

    {
        CPieceSettingDlg dialog(&p->m_info, this, SizeFileSetting());
        dialog.SetInfoText(m_strStyle);
        dialog.DoModal();
    }
    TakeTextsFromInfo(p);

    const std::string name = PropText(p, CutPieceInfo::kName), size = PropText(p, CutPieceInfo::kSizeName),
                      material = PropText(p, CutPieceInfo::kMaterial);
    const bool gradedBase = m_bGradedSet && size == m_strBaseSize;
    const size_t e = static_cast<size_t>(m_nSelected);
    auto restore = [&] {
        p->m_info = o;
        TakeTextsFromInfo(p);
    };
    auto grainText = [&](CDrawCutPiece* q) {
        if (!q->m_pGrainLine)
            return;
        char text[256];
        const std::string format = LoadString(612);
        std::snprintf(text, sizeof text, format.c_str(), m_strStyle.c_str(), name.c_str(),
                      p->m_info.GetInt(CutPieceInfo::kPieceCount), PropText(q, CutPieceInfo::kSizeName).c_str(),
                      material.c_str());
        q->m_pGrainLine->m_strText = text;
    };
    auto inSet = [&](const CDrawCutPiece* q) {
        return PropText(q, CutPieceInfo::kName) == oName && PropText(q, CutPieceInfo::kMaterial) == oMaterial;
    };
    auto takeOver = [&](CDrawCutPiece* q) {
        q->m_info.SetInt(CutPieceInfo::kPieceCount, p->m_info.GetInt(CutPieceInfo::kPieceCount));
        q->m_info.SetInt(CutPieceInfo::kFlippedCount, p->m_info.GetInt(CutPieceInfo::kFlippedCount));
        q->m_info.SetText(CutPieceInfo::kName, name);
        q->m_info.SetText(CutPieceInfo::kMaterial, material);
        TakeTextsFromInfo(q);
        grainText(q);
    };
    auto setTakesOver = [&] {
        std::vector<CDrawCutPiece*> set;
        for (CDrawCutPiece* q : m_pieces)
            if (q == p || inSet(q))
                set.push_back(q);
        for (CDrawCutPiece* q : set)
            takeOver(q);
    };
    auto addMaterial = [&](const std::string& m) {
        if (!m.empty() && std::find(m_materials.begin(), m_materials.end(), m) == m_materials.end())
            m_materials.push_back(m);
    };
    auto dropUnusedMaterial = [&](const std::string& m) {
        for (const CDrawCutPiece* q : m_pieces)
            if (PropText(q, CutPieceInfo::kMaterial) == m)
                return;
        const auto it = std::find(m_materials.begin(), m_materials.end(), m);
        if (it != m_materials.end())
            m_materials.erase(it);
    };
    auto takeOutOfList = [&] {
        const auto it = std::find(m_pieces.begin(), m_pieces.end(), p);
        if (it != m_pieces.end())
            m_pieces.erase(it);
        m_nPieceCount = static_cast<int>(m_pieces.size());
    };
    auto fileAgain = [&] {
        if (!AddCutPiece(p)) {
            restore();
            if (!AddCutPiece(p))
                m_pieces.push_back(p); // the bar keeps its piece whatever happens
        } else {
            grainText(p);
        }
    };
    auto firstOfEntryName = [&](const std::string& entryName, const CDrawCutPiece* skip) -> CDrawCutPiece* {
        for (CDrawCutPiece* q : m_pieces) {
            const std::string m = PropText(q, CutPieceInfo::kMaterial);
            if (q != skip && PropText(q, CutPieceInfo::kName) == entryName && (m.empty() || m == m_strMaterial))
                return q;
        }
        return nullptr;
    };

    // Every piece that the edit renames, with its new triple, against every other piece.
    const bool renamesSet = gradedBase && (name != oName || material != oMaterial);
    std::vector<const CDrawCutPiece*> renamed{p};
    if (renamesSet)
        for (const CDrawCutPiece* q : m_pieces)
            if (q != p && inSet(q))
                renamed.push_back(q);
    for (const CDrawCutPiece* q : renamed) {
        const std::string qSize = q == p ? size : PropText(q, CutPieceInfo::kSizeName);
        const bool held = std::any_of(m_pieces.begin(), m_pieces.end(), [&](const CDrawCutPiece* r) {
            return std::find(renamed.begin(), renamed.end(), r) == renamed.end() && r != p &&
                   PropHasTriple(r, name, qSize, material);
        });
        if (held) {
            const std::string text = "已有裁片“ 名称：" + GbToUtf8(name) + ",号型：" + GbToUtf8(qSize) + ",物料：" +
                                     GbToUtf8(material) + " ”存在，请重新选择";
            ShowMessageBox(text, MB_OK, "裁片名重复");
            restore();
            Repaint();
            return;
        }
    }

    PieceBarEntry& entry = m_entries[e];
    if (name == oName) {
        if (gradedBase && material == oMaterial) {
            setTakesOver();
        } else {
            grainText(p);
            if (!material.empty() && material != m_strMaterial) {
                if (entry.m_nCount <= 1) {
                    addMaterial(material);
                    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(e));
                    m_nEntryCount = static_cast<int>(m_entries.size());
                    m_nSelected = -1;
                    if (m_entries.empty()) {
                        const auto it = std::find(m_materials.begin(), m_materials.end(), m_strMaterial);
                        if (it != m_materials.end())
                            m_materials.erase(it);
                        if (!m_materials.empty()) {
                            m_strMaterial = m_materials.front();
                            RebuildEntries();
                        }
                    }
                } else if (gradedBase) {
                    setTakesOver();
                    addMaterial(material);
                    dropUnusedMaterial(oMaterial);
                    m_strMaterial = material;
                    RebuildEntries();
                } else {
                    entry.m_pShown = firstOfEntryName(entry.m_strName, nullptr);
                    --entry.m_nCount;
                    addMaterial(material);
                }
            }
        }
    } else if (gradedBase) {
        if (entry.m_nCount <= 1) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(e));
            m_nEntryCount = static_cast<int>(m_entries.size());
            m_nSelected = -1;
            takeOutOfList();
            fileAgain();
        } else {
            setTakesOver();
            entry.m_strName = name;
            addMaterial(material);
            dropUnusedMaterial(oMaterial);
        }
    } else {
        if (entry.m_nCount <= 1) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(e));
        } else {
            entry.m_pShown = firstOfEntryName(entry.m_strName, p);
            --entry.m_nCount;
        }
        m_nEntryCount = static_cast<int>(m_entries.size());
        m_nSelected = -1;
        takeOutOfList();
        fileAgain();
    }

    // The pattern piece follows, unless another one of the document has the piece's texts.
    if (d) {
        bool taken = false;
        for (int i = 0; i < doc->GetObjectCount() && !taken; ++i) {
            const CDrawObj* obj = doc->GetObjectAt(i);
            const auto* other = obj && obj->m_dwType == DOT_PIECE ? dynamic_cast<const CDrawPiece*>(obj) : nullptr;
            taken = other && other != d && other->m_strName == p->m_strName && other->m_strSize == p->m_strSize &&
                    other->m_strMaterial == p->m_strMaterial;
        }
        if (!taken && (d->m_strName != p->m_strName || d->m_strSize != p->m_strSize ||
                       d->m_strMaterial != p->m_strMaterial)) {
            d->m_strName = p->m_strName;
            d->m_strSize = p->m_strSize;
            d->m_strMaterial = p->m_strMaterial;
            // The pattern changed with the piece file: both are offered for saving, so that they
            // stay in step.
            doc->NoteChange();
        }
    }

    // The grading records of the graded set follow the piece's name and material as they stand.
    if (m_bGradedSet && PropText(p, CutPieceInfo::kSizeName) == m_strBaseSize) {
        const std::string nowName = PropText(p, CutPieceInfo::kName),
                          nowMaterial = PropText(p, CutPieceInfo::kMaterial);
        m_gradePoints.RenamePiece(oName, oMaterial, nowName, nowMaterial);
        for (PieceGroupRecord& group : m_pieceGroups)
            if (group.Name() == CGradePointList::KeyText(oName) &&
                group.Material() == CGradePointList::KeyText(oMaterial)) {
                SetGroupText(group, PieceGroupRecord::kNameOffset, nowName);
                SetGroupText(group, PieceGroupRecord::kMaterialOffset, nowMaterial);
            }
    }
    m_bModified = true;
    UpdateScrollBar();
    Repaint();
}

// The tests of the grading view's commands and piece files: a graded style of any size table
// opened with 打开, its groups brought into the view from the piece manager bar, the nest menu
// played as the user plays it.
#pragma once

#include "GradingViewSupport.h"

#include "PopupMenu.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gradora_test {

struct StyleSize {
    std::string name;
    COLORREF colour;
    bool base = false;
};

// Each size k of a group is a rectangle of width w + 10 k and height h with a grain line up its
// middle and, when cut, an inner line across its middle from bottom to top.
struct StyleGroup {
    std::string name;
    float w = 100.0f;
    float h = 60.0f;
    bool cut = true;
    std::string material = "fabric";
};

inline std::vector<StyleSize> FiveSizes()
{
    return {{"XS", 0x0000FF}, {"S", 0x00FF00}, {"M", 0xFF0000, true}, {"L", 0x00FFFF}, {"XL", 0xFF00FF}};
}

class GradingCommandsTest : public GradingViewTest {
protected:
    // Writes the style (graded, with the grading points given) as name and opens it.
    CDesignView& OpenStyle(const std::vector<StyleGroup>& groups, const std::vector<StyleSize>& sizes,
                           const std::vector<GradePointRecord>& points = {}, const std::string& name = "style.pie",
                           const std::function<void(CDrawCutPiece&, size_t group, size_t size)>& decorate = {})
    {
        return OpenSpec(Spec(groups, sizes, points, decorate), name);
    }
    // Writes the file of the spec as name and opens it, the view and the bar sized.
    CDesignView& OpenSpec(PieceFileSpec&& spec, const std::string& name = "style.pie")
    {
        Start();
        Frame()->resize(1000, 700);
        EXPECT_TRUE(Open(Write(name, spec.File())));
        if (CChildFrame* child = Frame()->GetActiveChildFrame())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
                sub->showMaximized();
        shelltest::ProcessEvents();
        Frame()->m_wndPieceBar->resize(CPieceBar::kCellSize + 20, 600);
        shelltest::ProcessEvents();
        return View();
    }
    static PieceFileSpec Spec(const std::vector<StyleGroup>& groups, const std::vector<StyleSize>& sizes,
                              const std::vector<GradePointRecord>& points = {},
                              const std::function<void(CDrawCutPiece&, size_t group, size_t size)>& decorate = {},
                              bool graded = true)
    {
        PieceFileSpec spec;
        spec.graded = graded;
        for (size_t g = 0; g < groups.size(); ++g) {
            const StyleGroup& group = groups[g];
            for (size_t k = 0; k < sizes.size(); ++k) {
                const float w = group.w + 10.0f * static_cast<float>(k);
                auto piece = piece_file_test::NamedPiece(group.name, sizes[k].name, group.material, w, group.h);
                piece->m_info.SetColour(sizes[k].colour);
                piece->m_crColor = sizes[k].colour;
                piece->SetGrainLine(new CDrawGrainLine(w / 2, 10, w / 2, group.h - 10));
                if (group.cut)
                    piece->AddInnerEntity(new CDrawLine(w / 2 - 5, 0, w / 2 + 5, group.h), 0);
                if (decorate)
                    decorate(*piece, g, k);
                spec.pieces.push_back(std::move(piece));
            }
            spec.groups.push_back(piece_file_test::GroupBytes(group.name, group.material, 0));
        }
        spec.points = points;
        for (const StyleSize& s : sizes)
            spec.sizes.push_back(piece_file_test::SizeBytes(s.name, s.colour, s.base));
        return spec;
    }

    // A right click over nest i at the group's point p with the menu answered by id.
    void NestMenu(int nest, FloatPoint p, unsigned id)
    {
        CPopupMenuCapture menu(id);
        RightClick(ClientOf(InNest(nest, p)));
        shelltest::ProcessEvents();
    }
    // The nest of a group; -1 when it has none.
    int NestOf(const std::string& name)
    {
        for (int i = 0; i < View().GetNestCount(); ++i)
            if (View().GetNest(i).name == name)
                return i;
        return -1;
    }
    // The names of the workspace's pieces in slot order: "name/size".
    static std::vector<std::string> Slots()
    {
        std::vector<std::string> out;
        for (const auto& p : theGradingSpace.pieces)
            out.push_back(p ? PieceName(p.get()) + "/" + PieceSizeName(p.get()) : "-");
        return out;
    }
    static std::vector<std::string> GroupNames()
    {
        std::vector<std::string> out;
        for (const PieceGroupRecord& g : theGradingSpace.groups)
            out.push_back(g.Name());
        return out;
    }
};

} // namespace gradora_test

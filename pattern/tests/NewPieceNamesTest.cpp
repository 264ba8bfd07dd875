// The "新建N" names of new pattern pieces: the whole number counts, and numbering starts at 1.
#include "ToolHarness.h"

#include "TextCodec.h"
#include "view/NewPieceNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace newpiecenames {

TEST(NewPieceNamesTest, TheNextNumberFollowsTheLargestWholeNumber)
{
    struct Case {
        std::vector<std::string> names; // UTF-8
        int next;
    };
    const Case cases[] = {
        {{}, 1},
        {{"新建1", "新建3"}, 4},
        {{"新建1", "新建3", "新建12"}, 13}, // two digits count
        {{"新建0"}, 1},                    // numbering starts at 1
        {{"新建", "新建x", "新建1a", "新建-5", "后片"}, 1},
        {{"新建99999999999999999999", "新建7"}, 8}, // beyond an int: not a number of this kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        CDesignDoc doc;
        for (const std::string& name : c.names) {
            CDrawPiece* piece = toolharness::MakePiece(0, 0, 10, 10);
            piece->m_strName = Utf8ToGb(name);
            doc.AddObject(piece);
        }
        g_nNewPieceNumber = 42;
        RenumberNewPieces(doc);
        EXPECT_EQ(g_nNewPieceNumber, c.next);
        EXPECT_EQ(GbToUtf8(TakeNewPieceName()), "新建" + std::to_string(c.next));
        EXPECT_EQ(GbToUtf8(TakeNewPieceName()), "新建" + std::to_string(c.next + 1));
    }
}

} // namespace newpiecenames

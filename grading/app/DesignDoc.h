// CDesignDoc: the document of the grading program, one piece file (".pie" or ".ext"). It owns
// nothing of the grading workspace: opening a file fills the program's one workspace,
// theGradingSpace, and the document's end empties it again. One piece file is open at a time
// (the grading view disables New and Open while it is active).
//
// Its pattern-data part serves the grading view's editing commands (step state, pick stack, undo
// chain); the document's own save writes nothing, piece files are written by the view. The grading
// work done since the file was opened or last written marks the document modified, and closing it
// then asks whether to save it first.
#pragma once

#include "GradingSpace.h"
#include "SizeTableFile.h"
#include "document/Document.h"
#include "store/PatternData.h"

#include <optional>
#include <string>
#include <vector>

class CDesignView;
class CDrawCutPiece;

// The program's grading workspace: the grading library's own one.
extern GradingSpace& theGradingSpace;
// The piece group last brought into the view from the piece manager bar (GB bytes); emptied when
// the document ends.
extern char g_szCurPieceName[200];
extern char g_szCurMaterial[200];
// The display unit: 0 millimetre, 1 centimetre, 2 inch, 3 Chinese inch ("Scale Int Item").
extern int g_nDisplayUnit;

// The grading work in space changed (grades, rules, sizes, pieces): the documents that show the
// program's workspace are marked modified. Another workspace (a test's own) marks nothing.
void NoteGradingWorkChanged(const GradingSpace* space = &theGradingSpace);

class CDesignDoc : public CDocument, public CPatternData {
public:
    // Reads the display unit from the pattern design program's settings; without the value the
    // unit stays as it was.
    CDesignDoc();
    // Empties the grading workspace and the current group, and the piece manager bar with them.
    ~CDesignDoc() override;

    // The framework's step; the workspace is not touched.
    bool OnNewDocument() override;
    // Reads a ".pie" or ".ext" piece file into the workspace (see file/PieceDocumentFile.h); any
    // other ending opens an empty document. A file that is refused is told and leaves the
    // workspace empty; the open fails.
    bool OnOpenDocument(const std::string& path) override;
    // A modified workspace is offered for saving first ("Yes", "No", "Cancel"); Cancel, a
    // cancelled file dialog or a failed write keep the document open and answer false.
    bool OnCloseDocument() override;
    // Save: the workspace written as the view's 保存 writes it (asking for a name when needed).
    // False when the user cancelled or nothing was written.
    bool DoFileSave() override;

    // Files a cut piece in the workspace (the piece is owned from now on): its ungrouped form,
    // appended to the pieces, its grading points made unless its group has some. False for null.
    bool AddPiece(CDrawCutPiece* piece);

    // The view of the document's first frame, null when none.
    CDesignView* GetFirstView() const;

    // 编辑推码号型 (32844): the size table dialog on the workspace, then the view shows the
    // pieces of the new sizes; the dialog's OK is a change of the work, its table kept for the
    // next save.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    void OnEditSizes();
    // The size step of a plain piece file at path: the size table dialog on the workspace read,
    // whose OK grades it and keeps its table for the next save; *cancelled when the user closed
    // it, which gives up the opening. Accepted without a table (only a test's handler can), the
    // sizes of the document's own size table stand in.
    std::vector<PieceSizeRecord> PlainFileSizeDialog(const std::string& path, GradingSpace& space, bool* cancelled);
    // After the workspace was written to path: the table of the workspace's sizes (TableToWrite)
    // beside it (".psn") when the file is a new one (newFile: another path than the document had)
    // or the sizes changed since the table was last written (the size dialog's OK). A table that
    // stands there is the user's: one that already says the same is left as it is, one with parts
    // is never replaced by a table without them, and any other is replaced only when the user says
    // so (kept when not). A piece file saved again in its place with the same sizes keeps the
    // table file it has. A table that cannot be written is told and left for the next save, and
    // the answer is false: the work is not all saved.
    bool WriteSizeTableBeside(const std::string& path, bool newFile);

    // The size step of a plain piece file at path: the sizes of the document's own size table
    // (the file's path with ".psn"), none when it has none or it cannot be read.
    static std::vector<PieceSizeRecord> PlainFileSizes(const std::string& path);

    // The size table of the workspace's sizes: the user's table of them (the size dialog's as the
    // user left it, or the one beside the file opened) where it names the same sizes in the same
    // order with the same base and the workspace's parts (or the workspace's sizes have none);
    // else the one the size records hold, the base size in the user's colour for it where the
    // user's table names it (the records hold the white the program draws it in). Without a size
    // flagged as base the piece file names its last size: so does the table.
    CSizeTableFile TableToWrite() const;

private:
    // The sizes changed (the size dialog's OK) since the table was last written beside the file.
    bool m_bSizeTableToWrite = false;
    // The user's size table of the workspace's sizes, as TableToWrite takes it.
    std::optional<CSizeTableFile> m_userTable;
};

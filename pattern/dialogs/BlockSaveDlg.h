// The block save dialog 346 "块保存对话框" (CBlockSaveDlg) and its thumbnail (CBlockThumbStatic):
// the save-block tool opens it for a block of the pattern. On OK (with a name) the texts are kept
// in the dialog's members for the caller, which gives them to the pattern's block as one undo
// step, and a copy of the block carrying them is added to the internal library, whose file is
// written.
#pragma once

#include "dialogs/LibraryBrowser.h"
#include "lines/BlockLibrary.h"

#include <string>
#include <vector>

class CDC;
class CDrawBlock;

// Draws one block (not owned) fitted into its client rectangle; nothing without a block.
class CBlockThumbStatic : public CThumbnailBox {
public:
    explicit CBlockThumbStatic(QWidget* parent);
    void SetBlock(CDrawBlock* block);
    void Paint(CDC* dc) override;
    CDrawBlock* Block = nullptr;
};

// The description takes at most kDescriptionLimit (255) characters.
class CBlockSaveDlg : public CLibrarySaveDlg {
public:
    static constexpr unsigned kTemplateId = 346;

    CBlockSaveDlg(CDrawBlock* block, QWidget* parent);
    ~CBlockSaveDlg() override;

    // The thumbnail shows the block; the internal library is read and its categories listed.
    void LoadValues() override;
    // An empty name is refused with "请指定所保存块的名称！" (the dialog stays open). Otherwise the
    // texts are taken, a copy of the block with them goes into the internal library and its
    // file (a name and category there already: "指定的名称已经存在！"), and the dialog closes.
    void OnOK() override;

    CBlockLibrary Library;
    std::vector<LibraryEntryInfo> Entries;
    CDrawBlock* Block; // not owned
    // The texts taken on OK (GB bytes); TextsTaken says they were.
    std::string m_strCategory;
    std::string m_strName;
    std::string m_strDescription;
    bool TextsTaken = false;
    // Whether the copy went into the library file.
    bool Saved = false;

    CBlockThumbStatic* m_pThumb = nullptr; // 1134

private:
    // The library could not be read when the dialog opened, and the user was told so.
    bool m_bLibraryReported = false;
};

// Draws a block fitted into the client rectangle r of a device context in pixels, as the block
// dialogs show thumbnails: transparent background, the block's preview, the base point's cross.
void DrawBlockThumbnail(CDrawBlock* block, CDC* dc, int left, int top, int right, int bottom);

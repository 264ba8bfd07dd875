// CClothFileDialog: the open and save dialog of piece files. Below the file list a pane previews
// the pieces of the selected file from its head (the thumbnails and information blocks at the
// start of the file; the pieces themselves are not read): one thumbnail per piece name, filtered
// by material, and the sizes of the chosen one with check boxes. The checked pieces are what an
// open takes (all when none is checked).
#pragma once

#include "Dib.h"
#include "windows/ClothPreviewWnd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CClothPreviewFrame;
class CFile;
class QFileDialog;
struct FileDialogRequest;

// What a file's head gave: the pieces before the head ended, and whether it ended early (a short
// read, a negative count or a size past the end of the file).
struct PieceFileHead {
    bool accepted = false; // the header reads "PF1.0"
    bool cut = false;
    std::vector<PreviewPiece> pieces;
};

class CClothFileDialog {
public:
    CClothFileDialog(bool open, std::string defaultExt, std::string fileName, unsigned flags, std::string filter);

    // Reads the head of a piece file: never more pieces than the bytes hold, never a block
    // larger than the bytes left.
    static PieceFileHead ReadFileHead(CFile& file);
    static PieceFileHead ReadFileHead(const uint8_t* data, size_t size);
    // The same from a file; false when it cannot be opened or read.
    static bool ReadFileHead(const std::string& path, PieceFileHead& head);
    enum class HeadRead { read, notOpened, failed };
    static HeadRead ReadHead(const std::string& path, PieceFileHead& head);

    // Shows the dialog; the chosen path, nothing for Cancel. marks (when given) receives the
    // pieces checked in the chosen file.
    std::optional<std::string> DoModal(std::vector<int>* marks = nullptr);

    // The request DoModal shows (its customize makes the pane and wires it).
    FileDialogRequest Request(std::vector<int>* marks);
    // The pane of a dialog being shown (null before and after).
    CClothPreviewFrame* Pane() const { return m_pPane; }

    // The selected file changed: the pane is emptied and filled from the file's head. In every
    // program but the grading library a head cut short or a read error is told (once per
    // selection); a file that cannot be opened is not.
    void OnFileNameChange(const std::string& path);
    // The folder changed: the pane is emptied.
    void OnFolderChange();
    const std::string& CurrentPath() const { return m_strPath; }

private:
    void Customize(QFileDialog& dialog, std::vector<int>* marks);

    bool m_bOpen;
    std::string m_strDefaultExt, m_strFileName, m_strFilter, m_strPath;
    unsigned m_nFlags;
    CClothPreviewFrame* m_pPane = nullptr;
};

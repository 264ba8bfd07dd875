#include "windows/ClothFileDialog.h"

#include "Deliverable.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "cutpieces/PieceFile.h"
#include "windows/ClothPreviewFrame.h"

#include <QFileDialog>
#include <QPointer>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Two names of one file (the second may be empty: no file).
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path x = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return false;
    const std::filesystem::path y = std::filesystem::weakly_canonical(b, ec);
    return !ec && x == y;
}

} // namespace

CClothFileDialog::CClothFileDialog(bool open, std::string defaultExt, std::string fileName, unsigned flags,
                                   std::string filter)
    : m_bOpen(open), m_strDefaultExt(std::move(defaultExt)), m_strFileName(std::move(fileName)),
      m_strFilter(std::move(filter)), m_nFlags(flags)
{
}

PieceFileHead CClothFileDialog::ReadFileHead(CFile& file)
{
    PieceFileHead head;
    char text[piecefile::kHeaderSize + 1] = {};
    if (file.Read(text, piecefile::kHeaderSize) != piecefile::kHeaderSize || std::strcmp(text, kPieceHeadText) != 0)
        return head;
    head.accepted = true;
    int32_t count = 0;
    if (file.Read(&count, 4) != 4 || count < 0) {
        head.cut = true;
        return head;
    }
    // Nothing is allocated before the bytes it is for are known to be there.
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (file.Read(&length, 4) != 4 || length < 0 ||
            file.BytesLeft() < static_cast<uint64_t>(length) + piecefile::kInfoSize) {
            head.cut = true;
            break;
        }
        PreviewPiece piece;
        piece.thumbnail.resize(static_cast<size_t>(length));
        if (file.Read(piece.thumbnail.data(), static_cast<unsigned>(length)) != static_cast<unsigned>(length) ||
            file.Read(piece.info.bytes.data(), piecefile::kInfoSize) != piecefile::kInfoSize) {
            head.cut = true;
            break;
        }
        head.pieces.push_back(std::move(piece));
    }
    return head;
}

PieceFileHead CClothFileDialog::ReadFileHead(const uint8_t* data, size_t size)
{
    CMemFile file(data, size);
    return ReadFileHead(file);
}

bool CClothFileDialog::ReadFileHead(const std::string& path, PieceFileHead& head)
{
    return ReadHead(path, head) == HeadRead::read;
}

CClothFileDialog::HeadRead CClothFileDialog::ReadHead(const std::string& path, PieceFileHead& head)
{
    head = PieceFileHead{};
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return HeadRead::notOpened;
    try {
        head = ReadFileHead(file);
        return HeadRead::read;
    } catch (const CFileException&) {
        return HeadRead::failed;
    }
}

void CClothFileDialog::OnFileNameChange(const std::string& path)
{
    if (m_pPane)
        m_pPane->ClearPieces();
    m_strPath = path;
    if (path.empty())
        return;
    PieceFileHead head;
    const HeadRead read = ReadHead(path, head);
    if (m_pPane)
        m_pPane->SetPieces(std::move(head.pieces));
    // A file that cannot be opened only leaves the pane empty; the library's build ends a damaged
    // head quietly too.
    if (read == HeadRead::notOpened || CurrentDeliverable() == Deliverable::Gradlib)
        return;
    if (read == HeadRead::failed)
        ShowMessageBox(path + "\n" + FileErrorText(CFileException(CFileException::generic, "cannot read", path)),
                       MB_OK | MB_ICONEXCLAMATION);
    else if (head.cut)
        ShowMessageBox(path + "\n" + FileErrorText(CFileException(CFileException::endOfFile, "head cut short", path)),
                       MB_OK | MB_ICONEXCLAMATION);
}

void CClothFileDialog::OnFolderChange()
{
    if (m_pPane)
        m_pPane->ClearPieces();
}

void CClothFileDialog::Customize(QFileDialog& dialog, std::vector<int>* marks)
{
    auto* pane = new CClothPreviewFrame(&dialog);
    m_pPane = pane;
    AddFileDialogPane(
        dialog, pane, [this](const std::string& path) { OnFileNameChange(path); }, [this] { OnFolderChange(); });
    // The boxes belong to the file the pane shows: a name typed over it takes every piece of the
    // file named.
    QObject::connect(&dialog, &QDialog::accepted, pane, [this, pane, marks, &dialog] {
        if (!marks)
            return;
        marks->clear();
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty() && SameFile(chosen.front().toStdString(), m_strPath))
            *marks = pane->Marks();
    });
    QObject::connect(pane, &QObject::destroyed, [this] { m_pPane = nullptr; });
}

FileDialogRequest CClothFileDialog::Request(std::vector<int>* marks)
{
    FileDialogRequest r;
    r.open = m_bOpen;
    r.defaultExt = m_strDefaultExt;
    r.fileName = m_strFileName;
    r.flags = m_nFlags;
    r.filter = m_strFilter;
    r.pieceMarks = marks;
    r.customize = [this, marks](QFileDialog& dialog) { Customize(dialog, marks); };
    return r;
}

std::optional<std::string> CClothFileDialog::DoModal(std::vector<int>* marks)
{
    return ShowFileDialog(Request(marks));
}

// The fashion sketch (时装效果图) of the pattern view: a picture of the garment in a small window
// beside the view, kept as a bitmap file next to the pattern file under the pattern file's name.
// The document loads it when it is opened and writes it again whenever it is saved or closed.
#include "view/DesignView.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "PictureWnd.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "document/CmdUI.h"
#include "document/Document.h"
#include "document/FrameworkResources.h"
#include "process/FilePaths.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

std::string CDesignView::SketchPicturePath(const std::string& documentPath)
{
    // Only the file name's extension is replaced, as for the size table beside the pattern: a
    // folder such as v1.2 keeps its name, and no length limit cuts the path.
    return documentPath.empty() ? std::string() : ReplaceExtension(documentPath, "bmp");
}

CPictureWnd* CDesignView::MakeSketchWindow()
{
    auto* window = new CPictureWnd(this);
    window->m_setPrompt = [](const std::string& text) {
        if (CMainFrame* frame = GetMainFrame(); frame && frame->m_wndCommandBar)
            frame->m_wndCommandBar->SetPrompt(text);
    };
    return window;
}

bool CDesignView::SaveSketchPicture(const std::string& documentPath)
{
    // Without a picture nothing is written: an older picture file stays as it is.
    if (!SketchPicture || !SketchPicture->m_pPicture || SketchPicture->m_pPicture->isNull())
        return true;
    const std::string path = SketchPicturePath(documentPath);
    if (path.empty())
        return true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    std::string why;
    if (path == documentPath)
        // A pattern file named *.bmp: the picture would take the pattern's place.
        why = "图片会覆盖图样文件本身";
    else if (!buffer.open(QIODevice::WriteOnly) || !SketchPicture->m_pPicture->save(&buffer, "BMP"))
        why = "无法把图片转成位图";
    else {
        try {
            // The old picture is replaced only by a complete new one.
            WriteFileAtomically(path, bytes.constData(), static_cast<size_t>(bytes.size()));
            return true;
        } catch (const CFileException& e) {
            why = FileErrorText(e);
        }
    }
    ShowMessageBox(LoadString(IDS_SAVE_FAILED) + path + "\n" + why, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CDesignView::LoadSketchPicture(const std::string& documentPath)
{
    delete SketchPicture;
    SketchPicture = MakeSketchWindow();
    const std::string path = SketchPicturePath(documentPath);
    if (!path.empty() && path != documentPath)
        SketchPicture->LoadPictureFile(path);
}

void CDesignView::OnFashionSketch()
{
    // The command's prompt: the text after the first line feed of its string.
    const std::string resource = LoadString(ID_VIEW_SKETCH);
    const size_t nl = resource.find('\n');
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_wndCommandBar)
        frame->m_wndCommandBar->SetPrompt(nl == std::string::npos ? std::string() : resource.substr(nl + 1));
    if (!SketchPicture) {
        SketchPicture = MakeSketchWindow();
        SketchPicture->show();
    } else
        SketchPicture->setVisible(!SketchPicture->isVisible());
}

void CDesignView::OnUpdateFashionSketch(CCmdUI* ui)
{
    ui->SetCheck(SketchPicture && SketchPicture->isVisible() ? 1 : 0);
}

#include "document/Document.h"

#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "document/FrameworkResources.h"
#include "drawview/DrawView.h"
#include "process/FilePaths.h"

#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

CDocument::~CDocument() = default;

bool CDocument::OnNewDocument()
{
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path)
{
    // Only a regular file is opened: a pipe would wait here for a writer for ever.
    try {
        ::close(OpenRegularFile(path, O_RDONLY));
    } catch (const CFileException& e) {
        ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_bModified = false;
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path)
{
    (void)path;
    m_bModified = false;
    return true;
}

bool CDocument::OnCloseDocument()
{
    // The frames go first; a frame that is told its document closes does not ask again.
    std::vector<QWidget*> frames = m_frames;
    m_frames.clear();
    for (QWidget* frame : frames)
        delete frame;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this); // deletes this
    return true;
}

bool CDocument::DoSave(const std::string& path)
{
    std::string target = path;
    if (target.empty()) {
        auto chosen = AskSavePath();
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    SetPathName(target);
    return true;
}

std::optional<std::string> CDocument::AskSavePath() const
{
    FileDialogRequest r;
    r.open = false;
    r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (m_pDocTemplate) {
        r.defaultExt = m_pDocTemplate->GetDefaultExtension();
        r.filter = m_pDocTemplate->GetFilter();
    }
    if (!r.defaultExt.empty())
        r.endings = {r.defaultExt};
    r.fileName = ProposedFileName();
    return ShowFileDialog(r);
}

std::string CDocument::ProposedFileName() const
{
    // A document read from a file it is not saved into proposes its title without the file's
    // extension: the template's own is added as for any new document.
    return m_bOpenedUntitled ? FileTitle(m_strTitle) : m_strTitle;
}

bool CDocument::DoFileSave()
{
    bool readOnly = ::access(m_strPathName.c_str(), F_OK) == 0 && ::access(m_strPathName.c_str(), W_OK) != 0;
    if (m_strPathName.empty() || readOnly)
        return DoSave({});
    return DoSave(m_strPathName);
}

bool CDocument::SaveModified()
{
    if (!m_bModified)
        return true;
    const std::string question = m_strPathName.empty()
                                     ? FrameworkString(IDS_NOT_SAVED_SAVE)
                                     : FrameworkString(IDS_SAVE_CHANGES_TO) + m_strPathName +
                                           FrameworkString(IDS_SAVE_CHANGES_END);
    switch (ShowMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CDocument::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_FILE_CLOSE:
        if (!ui)
            OnCloseDocument(); // may delete this
        return true;
    case ID_FILE_SAVE:
        if (!ui)
            DoFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        if (!ui)
            DoSave({});
        return true;
    default: return false;
    }
}

void CDocument::SetPathName(const std::string& path, bool addToRecent)
{
    // The full path, as the recent-file list and later opens from another folder need it.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    m_strPathName = ec || path.empty() ? path : full.lexically_normal().string();
    size_t slash = m_strPathName.rfind('/');
    SetTitle(slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1));
    if (addToRecent && m_pDocTemplate && m_pDocTemplate->m_addToRecentFiles)
        m_pDocTemplate->m_addToRecentFiles(m_strPathName);
}

void CDocument::SetTitle(const std::string& title)
{
    m_strTitle = title;
    for (QWidget* frame : m_frames)
        frame->setWindowTitle(QString::fromStdString(title));
}

void CDocument::AddFrame(QWidget* frame)
{
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void CDocument::RemoveFrame(QWidget* frame) { std::erase(m_frames, frame); }

void CDocument::UpdateAllViews()
{
    // The view class declares no meta-object of its own, so Qt's typed search would answer every
    // scroll area under the frame (a dialog's text box too): the views are told by their class.
    for (QWidget* frame : m_frames)
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<CDrawView*>(child))
                view->OnUpdate();
}

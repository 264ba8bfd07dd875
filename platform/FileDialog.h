// File dialogs. Every open or save dialog of the programs goes through ShowFileDialog, so a test
// installs a handler that chooses (or cancels) in the user's place and no test waits for a person.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

enum : unsigned {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool open = true;       // an open dialog, else a save dialog
    std::string defaultExt; // without the dot ("bpd"); appended to a name typed without one
    // Save dialogs: the endings the program writes (without the dot, any case). When given, a name
    // that ends in none of them ("coat.v2") gets defaultExt too ("coat.v2.pie"), and the overwrite
    // question is about that name. Empty: only a name without any ending gets defaultExt.
    std::vector<std::string> endings;
    std::string fileName;   // initial name, UTF-8
    unsigned flags = 0;     // OFN_… bits
    // Filter in the resource form: "Pattern Files(*.bpd)|*.bpd|All Files(*.*)|*.*||".
    std::string filter;
    std::string title; // UTF-8; empty: the dialog's own
    // The folder the dialog starts in; ShowFileDialog fills an empty one with the folder of the
    // last file chosen in this program (kept in its settings).
    std::string directory;
    // When set, the dialog is the toolkit's own (not the desktop's) and this is called with it
    // before it shows, to add controls of the caller's (a preview below the list, ...).
    std::function<void(QFileDialog&)> customize;
    // Piece files: when given, the dialog answers here the pieces the user marked in the chosen
    // file (their indices in file order; none marked: empty). A test's handler sets them.
    std::vector<int>* pieceMarks = nullptr;
};

// The chosen path, or nothing when the user cancelled.
using FileDialogHandler = std::function<std::optional<std::string>(const FileDialogRequest&)>;

// Shows the dialog (or asks the installed handler) and remembers the folder of the chosen file as
// the program's last folder.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);

// The program's last folder of the file dialogs ("File Dialog" / "Last Folder" under the
// program's settings key); empty when none is kept or it is no folder any more.
std::string LastFileDialogFolder();

// Replaces the handler that answers file dialogs and answers the old one; an empty handler
// restores the default (a dialog when a window system runs, otherwise a cancel).
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// For a request's customize: puts the pane below the file list of the toolkit's dialog (the
// dialog takes it over) and tells fileChanged the path of each newly selected file (empty when
// none is) and folderChanged each folder entered.
void AddFileDialogPane(QFileDialog& dialog, QWidget* pane, std::function<void(const std::string& path)> fileChanged,
                       std::function<void()> folderChanged);

// The filter in Qt's form ("Pattern Files(*.bpd);;All Files(*.*)").
std::string FileDialogFilterToQt(const std::string& filter);

// For tests: answers file dialogs from a queue of replies (nothing = cancel; an empty queue
// cancels) and keeps what was asked, for as long as it lives (without the request's customize
// and pieceMarks, which belong to the call).
class CFileDialogCapture {
public:
    explicit CFileDialogCapture(std::vector<std::optional<std::string>> replies = {});
    ~CFileDialogCapture();
    CFileDialogCapture(const CFileDialogCapture&) = delete;
    CFileDialogCapture& operator=(const CFileDialogCapture&) = delete;

    std::vector<FileDialogRequest> m_requests;
    std::vector<std::optional<std::string>> m_replies;

private:
    FileDialogHandler m_previous;
};

#include "FileDialog.h"

#include "Deliverable.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The settings key of the program that runs: each program remembers its own folder.
std::string LastFolderKey()
{
    return std::string("Software\\KEST Software\\") + DeliverableName(CurrentDeliverable()) + "\\File Dialog";
}

FileDialogHandler& InstalledFileDialogHandler()
{
    static FileDialogHandler handler;
    return handler;
}

// Whether the file name of path ends in ".ending" for one of the endings, in any case.
bool EndsInOneOf(const QString& path, const std::vector<std::string>& endings)
{
    const QString name = QFileInfo(path).fileName();
    for (const std::string& ending : endings)
        if (name.endsWith("." + QString::fromStdString(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

// The save dialog of a program with its own endings: a name typed that ends in none of them gets
// the default ending before the dialog takes it, so that the overwrite question and the answer are
// about the file that is written.
class CEndingsFileDialog : public QFileDialog {
public:
    CEndingsFileDialog(QWidget* parent, const QString& title, const FileDialogRequest& request)
        : QFileDialog(parent, title), m_request(request)
    {
    }

    void accept() override
    {
        if (acceptMode() == AcceptSave && !m_request.endings.empty() && !m_request.defaultExt.empty()) {
            const QStringList chosen = selectedFiles();
            auto* name = findChild<QLineEdit*>("fileNameEdit");
            // A folder named is entered, as the dialog does; a file name ending otherwise gets
            // the default ending.
            if (name && !name->text().isEmpty() && chosen.size() == 1 && !QFileInfo(chosen.front()).isDir() &&
                !EndsInOneOf(chosen.front(), m_request.endings))
                name->setText(name->text() + "." + QString::fromStdString(m_request.defaultExt));
        }
        QFileDialog::accept();
    }

private:
    const FileDialogRequest& m_request;
};

std::optional<std::string> DefaultFileDialog(const FileDialogRequest& r)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        std::fprintf(stderr, "file dialog without a window system: cancelled\n");
        return std::nullopt;
    }
    CEndingsFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(r.title), r);
    dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!r.defaultExt.empty())
        dlg.setDefaultSuffix(QString::fromStdString(r.defaultExt));
    if (!r.filter.empty())
        dlg.setNameFilter(QString::fromStdString(FileDialogFilterToQt(r.filter)));
    if (!r.directory.empty())
        dlg.setDirectory(QString::fromStdString(r.directory));
    if (!r.fileName.empty())
        dlg.selectFile(QString::fromStdString(r.fileName));
    if (!(r.flags & OFN_OVERWRITEPROMPT))
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The endings are checked by the toolkit's own dialog, before it takes the name.
    if (!r.open && !r.endings.empty())
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (r.customize) {
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        r.customize(dlg);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
}

} // namespace

std::string FileDialogFilterToQt(const std::string& filter)
{
    // Pairs of "description|pattern", ended by "||"; Qt shows the description, which already
    // names the pattern, and takes the pattern from its parentheses.
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    if (!cur.empty())
        parts.push_back(cur);
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        std::string item = parts[i];
        const std::string& pattern = parts[i + 1];
        if (item.find('(') == std::string::npos)
            item += " (" + pattern + ")";
        else {
            // Qt reads the patterns between the last parentheses; make sure they are the ones
            // the resource names, separated by blanks.
            std::string patterns;
            for (char c : pattern)
                patterns += c == ';' ? ' ' : c;
            item = item.substr(0, item.rfind('(')) + "(" + patterns + ")";
        }
        if (!out.empty())
            out += ";;";
        out += item;
    }
    return out;
}

void AddFileDialogPane(QFileDialog& dialog, QWidget* pane, std::function<void(const std::string& path)> fileChanged,
                       std::function<void()> folderChanged)
{
    // The toolkit's dialog keeps its list views in a stacked widget inside a frame: the pane goes
    // below it there, else below everything.
    QWidget* list = dialog.findChild<QStackedWidget*>();
    QWidget* frame = list ? list->parentWidget() : nullptr;
    auto* grid = frame ? qobject_cast<QGridLayout*>(frame->layout()) : nullptr;
    if (!grid)
        grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid)
        grid->addWidget(pane, grid->rowCount(), 0, 1, grid->columnCount());
    else
        pane->setParent(&dialog);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, [fileChanged](const QString& path) {
        if (fileChanged)
            fileChanged(QFileInfo(path).isFile() ? path.toStdString() : std::string());
    });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, pane, [folderChanged](const QString&) {
        if (folderChanged)
            folderChanged();
    });
}

std::string LastFileDialogFolder()
{
    std::string folder;
    if (!CSettingsStore::Instance().GetString(LastFolderKey(), "Last Folder", folder))
        return {};
    struct stat st {};
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request)
{
    FileDialogRequest r = request;
    if (r.directory.empty())
        r.directory = LastFileDialogFolder();
    if (r.pieceMarks)
        r.pieceMarks->clear(); // the system's dialog marks none: every piece
    std::optional<std::string> chosen =
        InstalledFileDialogHandler() ? InstalledFileDialogHandler()(r) : DefaultFileDialog(r);
    if (chosen && !chosen->empty()) {
        std::error_code ec;
        const std::string folder = std::filesystem::absolute(*chosen, ec).parent_path().string();
        if (!ec && !folder.empty())
            CSettingsStore::Instance().SetString(LastFolderKey(), "Last Folder", folder);
    }
    return chosen;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler old = std::move(InstalledFileDialogHandler());
    InstalledFileDialogHandler() = std::move(handler);
    return old;
}

CFileDialogCapture::CFileDialogCapture(std::vector<std::optional<std::string>> replies)
    : m_replies(std::move(replies))
{
    m_previous = SetFileDialogHandler([this](const FileDialogRequest& r) -> std::optional<std::string> {
        // Kept without what belongs to the caller's call: its callable and its pointer may refer
        // to locals that are gone once the dialog has answered.
        FileDialogRequest kept = r;
        kept.customize = nullptr;
        kept.pieceMarks = nullptr;
        m_requests.push_back(std::move(kept));
        if (m_replies.empty())
            return std::nullopt;
        std::optional<std::string> reply = m_replies.front();
        m_replies.erase(m_replies.begin());
        return reply;
    });
}

CFileDialogCapture::~CFileDialogCapture() { SetFileDialogHandler(std::move(m_previous)); }

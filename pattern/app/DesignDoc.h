// CDesignDoc: the document of a pattern file ("*.bpd"). It is the document's entity store
// (CPatternData) and opens, saves and closes pattern files, keeps the document's autosave file
// with its settings entry, asks whether to save on close, and points the profile's size table
// entry at the size table file beside the pattern file.
#pragma once

#include "document/Document.h"
#include "store/PatternData.h"

#include <cstdint>
#include <string>
#include <vector>

// Display unit most recently taken by a document or chosen by the user: 0 millimetre,
// 1 centimetre, 2 inch, 3 市寸.
extern int g_nCurrentUnit;

class CDesignView;

class CDesignDoc : public CDocument, public CPatternData {
public:
    // The unit is the profile's "Scale Int Item" (default 1), also taken as g_nCurrentUnit.
    CDesignDoc();
    ~CDesignDoc() override;

    bool OnNewDocument() override;
    // Reads a pattern file; while start-up reopens autosave files ("File Open By Auto Save" 1) it
    // reads an autosave file of this program instead, which stays the document's autosave file,
    // and the document stays untitled. The first view then loads the fashion sketch beside the
    // file.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the pattern file (the old one is replaced only when the new one is complete) and
    // copies the size table beside it, then the first view writes the fashion sketch beside it.
    // A name of 19 bytes or more is refused.
    bool OnSaveDocument(const std::string& path) override;
    // Asks whether to save a changed document ("Yes", "No", "Cancel"); Cancel, a cancelled save
    // dialog or a failed save keep the document open and answer false. The save of "Yes" takes a
    // name of any length. Closing writes the fashion sketch beside the file the pattern is in.
    bool OnCloseDocument() override;

    // Changed since it was made, read or last saved: the undo chain stands on another step, or
    // the content differs. A document recovered from an autosave file counts as changed until it
    // is saved.
    bool IsChanged();

    // The view of the document's first frame (null: none yet), which keeps the fashion sketch.
    CDesignView* GetFirstView() const;

    // The file a document recovered from its autosave file was last read from or saved to (the
    // name file beside the autosave file keeps it); empty for work that never had a file.
    std::string m_strRecoveredFrom;

    // The name file beside an autosave file: the path of the document's pattern file.
    static std::string AutoSaveNameFile(const std::string& autosave);

    // The size table in use is this pattern's own: the table dialog wrote one for it (号型尺寸表,
    // the digitizer's sizes). Called after such an OK.
    void TakeSizeTableInUse() { m_bWithoutSizeTable = false; }

    // What stands beside a file of the pattern under the size table's name (X.psn beside X.bpd).
    enum class TableBeside {
        none,       // no regular file
        readable,   // a size table, now the one in use
        unreadable, // a file that does not read as a size table (damaged, empty): not taken
    };
    // Makes the size table beside file (the pattern file, or the autosave file of a pattern that
    // has none) the one in use ("Size File Name") when it reads as a size table; one that does not
    // read is never taken, and the table in use stays (why says why, in words for the user). The
    // file is read again only when it changed (another file, size or time of change), so asking
    // on every activation of the window costs a look at the file's status.
    TableBeside TakeSizeTableBeside(const std::string& file, std::string* why = nullptr);

    // Display unit (see g_nCurrentUnit).
    int m_nUnit = 1;
    // Note text written at the end of the pattern file (GB bytes).
    std::string m_strNote;

protected:
    // A recovered document proposes the file it came from (its full path), or its title.
    std::string ProposedFileName() const override;

private:
    // Writes the pattern file with its note and the size table beside it; the document then
    // counts as saved. False (after telling the user) when the file cannot be written.
    bool WritePatternFile(const std::string& path);
    // Closes the document for good, after its work was saved or given up; the fashion sketch
    // is written beside path first (nothing for an empty path).
    bool Close(const std::string& path);
    // Makes the document's autosave file in the private temporary folder and records it in the
    // profile's autosave list; autosave is on as the profile says.
    void CreateAutoSaveFile();
    // Copies the size table named by "Size File Name" beside path and points the entry there;
    // nothing for a pattern opened without a table of its own (the one in use is another
    // pattern's) until a table is written for it. A different table standing beside path is
    // replaced only when the user answers 是; one with the same bytes is left without a word.
    void CopySizeTable(const std::string& path);
    // Remembers the current state as the saved one.
    void MarkSaved();
    // The document's pattern file is path: the name file beside the autosave file says so, and
    // the autosave file is emptied, since the file holds all of the work (an edit fills it again).
    void RecordPatternFile(const std::string& path);
    std::vector<uint8_t> ContentBytes();

    CEditRecord* m_pSavedUndo = nullptr;
    uint64_t m_nSavedChangeCount = 0; // the store's change count when it was saved
    std::vector<uint8_t> m_savedBytes;
    bool m_bRecovered = false;
    // Opened from a file that has no readable size table beside it, and none written or taken for
    // it since.
    bool m_bWithoutSizeTable = false;
    // The size table file last read by TakeSizeTableBeside: its path, its status when it was read,
    // and why it does not read (empty: it reads).
    struct FileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0; // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    std::string m_strTableBesidePath;
    FileStamp m_tableBesideStamp;
    std::string m_strTableBesideWhy;
};

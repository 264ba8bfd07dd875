// CDocument: the base of a document that the program opens in a window: its path and title, the
// modified flag, the frames that show it, and the framework's document commands (close, save,
// save as). The document class overrides the operations that create, open, save and close it.
// Documents belong to their template (CMultiDocTemplate); OnCloseDocument ends the document.
#pragma once

#include "File.h" // FileErrorText, which the users of the document's file operations call
#include "document/CmdTarget.h"

#include <optional>
#include <string>
#include <vector>

class CMultiDocTemplate;
class QWidget;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // A new, empty document: clears the path and the modified flag.
    virtual bool OnNewDocument();
    // Before the document reads path: false (after telling the user) when the file cannot be
    // opened for reading. Clears the modified flag.
    virtual bool OnOpenDocument(const std::string& path);
    // After the document has written path: clears the modified flag.
    virtual bool OnSaveDocument(const std::string& path);
    // Closes the frames that show the document and deletes it. Answers false when the close was
    // stopped (a derived document may ask first); after true the document no longer exists.
    virtual bool OnCloseDocument();

    // Saves under path, or asks for a path when it is empty (AskSavePath). False when the user
    // cancelled or the save failed.
    bool DoSave(const std::string& path);
    // Save: under the document's path, or as a new file when it has none. False when the user
    // cancelled or the save failed.
    virtual bool DoFileSave();
    // Before the document is emptied, replaced or closed: when it was changed, asks whether to
    // save it ("将改动保存到" the path "吗？", or "该文档还未被保存，是否保存？" when it has no path;
    // Yes, No, Cancel) and saves on Yes. False when the user cancelled, or the save failed or
    // was cancelled: the caller then leaves the document as it is.
    bool SaveModified();

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and makes the file name the title; adds the path to the recent files.
    void SetPathName(const std::string& path, bool addToRecent = true);
    void ClearPathName() { m_strPathName.clear(); }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Frames (MDI child windows) that show the document.
    void AddFrame(QWidget* frame);
    void RemoveFrame(QWidget* frame);
    const std::vector<QWidget*>& GetFrames() const { return m_frames; }
    // The drawing changed: every view of the document draws it afresh. The one way to say so
    // after entities were changed, added or removed.
    void UpdateAllViews();

    // Set by OnOpenDocument when the document it read must not be saved back into that file (it
    // keeps no path, so saving asks for one); it is shown under the name of the file it was read
    // from, unless OnOpenDocument gave it a title of its own.
    bool m_bOpenedUntitled = false;

protected:
    // The save dialog: the template's filter and ending, the proposed name. A name typed that does
    // not end in the template's ending (any case) gets it added, also after another dot ("coat.v2"
    // is coat.v2.bpd): the files kept beside a document are named by replacing its ending, so a
    // name cut at its own dot would give them those of another document ("coat.psn" of coat.bpd).
    // Nothing when the user cancelled.
    std::optional<std::string> AskSavePath() const;
    // The name the save dialog proposes for a document without a path: its title (without the
    // extension for a document opened untitled, the template's own being added).
    virtual std::string ProposedFileName() const;

private:
    friend class CMultiDocTemplate;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<QWidget*> m_frames;
};

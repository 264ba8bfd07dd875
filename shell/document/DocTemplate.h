// CMultiDocTemplate: the document template of a multi-document program. It knows the document
// type's texts (the string resource of the template, parts separated by line feeds), makes a
// document with its frame and view for each new or opened file, and owns the open documents.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class QWidget;

class CMultiDocTemplate {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    struct Classes {
        std::function<std::unique_ptr<CDocument>()> createDocument;
        // Makes the frame with its view for the document, inside the main frame.
        std::function<QWidget*(CDocument*)> createFrame;
        // After the document was made or read: the view's initial update and the frame's
        // activation.
        std::function<void(QWidget*, CDocument*)> initialUpdateFrame;
    };

    CMultiDocTemplate(unsigned resourceId, std::string docString, Classes classes);
    ~CMultiDocTemplate();
    CMultiDocTemplate(const CMultiDocTemplate&) = delete;
    CMultiDocTemplate& operator=(const CMultiDocTemplate&) = delete;

    unsigned GetResourceId() const { return m_nResourceId; }
    std::string GetDocString(DocStringIndex index) const;
    // "Pattern Files(*.bpd)|*.bpd|All Files(*.*)|*.*||", for the file dialogs.
    std::string GetFilter() const;
    // The default extension without its dot ("bpd").
    std::string GetDefaultExtension() const;

    // Opens path in a new document window (or activates the window of the document that already
    // has it open); an empty path makes a new document. Null when the document could not be made
    // or read (its window is gone again).
    CDocument* OpenDocumentFile(const std::string& path);

    const std::vector<std::unique_ptr<CDocument>>& GetDocuments() const { return m_docs; }
    // Deletes the document (called by CDocument::OnCloseDocument).
    void RemoveDocument(CDocument* doc);
    // Gives a new document its title: the document name and a running number.
    void SetDefaultTitle(CDocument* doc);

    // Called with every path a document is opened or saved under.
    std::function<void(const std::string&)> m_addToRecentFiles;

private:
    unsigned m_nResourceId;
    std::string m_strDocString;
    Classes m_classes;
    std::vector<std::unique_ptr<CDocument>> m_docs;
    int m_nUntitledCount = 0;
};

#include "document/DocTemplate.h"

#include "document/Document.h"

#include <QWidget>

#include <filesystem>

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec1, ec2;
    return std::filesystem::equivalent(a, b, ec1) && !ec1 && !ec2;
}

} // namespace

CMultiDocTemplate::CMultiDocTemplate(unsigned resourceId, std::string docString, Classes classes)
    : m_nResourceId(resourceId), m_strDocString(std::move(docString)), m_classes(std::move(classes))
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open when the program ends go without asking.
    while (!m_docs.empty())
        m_docs.pop_back();
}

std::string CMultiDocTemplate::GetDocString(DocStringIndex index) const
{
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t nl = m_strDocString.find('\n', start);
        if (nl == std::string::npos)
            return {};
        start = nl + 1;
    }
    size_t end = m_strDocString.find('\n', start);
    return m_strDocString.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string CMultiDocTemplate::GetFilter() const
{
    std::string name = GetDocString(filterName);
    std::string ext = GetDocString(filterExt);
    std::string filter;
    if (!name.empty() && !ext.empty())
        filter = name + "|*" + ext + "|";
    return filter + "All Files(*.*)|*||";
}

std::string CMultiDocTemplate::GetDefaultExtension() const
{
    std::string ext = GetDocString(filterExt);
    return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const std::string& path)
{
    if (!path.empty()) {
        for (auto& d : m_docs) {
            if (!d->GetPathName().empty() && SameFile(d->GetPathName(), path)) {
                if (!d->GetFrames().empty())
                    m_classes.initialUpdateFrame(d->GetFrames().front(), d.get());
                return d.get();
            }
        }
    }
    m_docs.push_back(m_classes.createDocument());
    CDocument* doc = m_docs.back().get();
    doc->m_pDocTemplate = this;
    QWidget* frame = m_classes.createFrame ? m_classes.createFrame(doc) : nullptr;
    if (frame)
        doc->AddFrame(frame);

    bool ok;
    if (path.empty()) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(path);
        if (ok && doc->m_bOpenedUntitled) {
            const size_t slash = path.rfind('/');
            if (doc->GetTitle().empty())
                doc->SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
        } else if (ok)
            doc->SetPathName(path);
    }
    if (!ok) {
        doc->m_pDocTemplate = nullptr; // the document goes without closing steps of its own
        std::vector<QWidget*> frames = doc->GetFrames();
        for (QWidget* f : frames) {
            doc->RemoveFrame(f);
            delete f;
        }
        RemoveDocument(doc);
        return nullptr;
    }
    if (frame && m_classes.initialUpdateFrame)
        m_classes.initialUpdateFrame(frame, doc);
    return doc;
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc)
{
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (it->get() == doc) {
            std::unique_ptr<CDocument> keep = std::move(*it);
            m_docs.erase(it);
            return; // keep deletes the document here
        }
    }
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc)
{
    doc->SetTitle(GetDocString(docName) + std::to_string(++m_nUntitledCount));
}

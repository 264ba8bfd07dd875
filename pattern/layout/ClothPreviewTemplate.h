// CClothPreviewTemplate: the document template of the piece layout window.
#pragma once

#include <memory>

class CClothPreviewFrameWnd;
class CClothPreviewThread;

// The layout's document template (resource 130): no document class, the layout frame and view.
// It is not registered with the application and makes no document.
class CClothPreviewTemplate {
public:
    explicit CClothPreviewTemplate(unsigned resourceId) : m_nResourceId(resourceId) {}
    unsigned GetResourceId() const { return m_nResourceId; }
    // A new frame of the template with its view and bars; null when it cannot be made.
    std::unique_ptr<CClothPreviewFrameWnd> CreateNewFrame(CClothPreviewThread* thread);
    // The frame's initial update: the view's (with its set-up dialogs).
    void InitialUpdateFrame(CClothPreviewFrameWnd* frame);

private:
    unsigned m_nResourceId;
};


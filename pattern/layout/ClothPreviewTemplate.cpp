#include "layout/ClothPreviewTemplate.h"

#include "layout/ClothPreviewFrameWnd.h"
#include "layout/ClothPreviewView.h"

std::unique_ptr<CClothPreviewFrameWnd> CClothPreviewTemplate::CreateNewFrame(CClothPreviewThread* thread)
{
    auto frame = std::make_unique<CClothPreviewFrameWnd>(thread);
    if (!frame->LoadFrame(m_nResourceId))
        return nullptr;
    return frame;
}

void CClothPreviewTemplate::InitialUpdateFrame(CClothPreviewFrameWnd* frame)
{
    if (frame && frame->GetActiveView())
        frame->GetActiveView()->OnInitialUpdate();
}

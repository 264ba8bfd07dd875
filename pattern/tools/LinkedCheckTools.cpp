// The pattern view's linked matching check 连动对合检查 (32968).
#include "view/DesignView.h"

void CDesignView::LinkedMatchTick() {}
void CDesignView::ToolLinkedMatchCheck(unsigned, float, float) {}

// A menu item's or button's state from what the command's handler answered (CCmdUI), for every
// frame that shows commands as actions.
#pragma once

#include "document/CmdUI.h"

#include <QAction>

// Enabled when a handler took the id (handled) and enabled it; checkable and checked when the
// handler set a check, unchecked when it set none.
inline void ApplyCommandState(QAction* action, bool handled, const CCmdUI& ui)
{
    action->setEnabled(handled && ui.m_bEnabled);
    if (ui.m_nCheck >= 0) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
}

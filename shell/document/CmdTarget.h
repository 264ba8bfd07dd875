// CCmdTarget: a receiver of commands. Commands travel from the active view to its document, its
// child frame, the main frame and the application (CMainFrame::RouteCommand); the first receiver
// that handles the id takes it.
#pragma once

class CCmdUI;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // With ui null, runs the command; with ui set, fills in the state of its menu item and button.
    // Answers false when this receiver has no handler for the id, so the route goes on.
    virtual bool OnCmdMsg(unsigned id, CCmdUI* ui)
    {
        (void)id;
        (void)ui;
        return false;
    }
};

// CDialog: the base of the program's modal dialogs. The members of a dialog are its values;
// LoadValues puts them into the controls when the dialog opens and StoreValues takes them back on
// OK, in place of the framework's data exchange.
//
// DoModal runs the dialog. Tests install a handler (SetModalHandler) that plays the user: it gets
// the dialog with its controls loaded, may change them, and answers IDOK or IDCANCEL, so no test
// waits for a person.
#pragma once

#include <QDialog>

#include <functional>

class CDialog : public QDialog {
public:
    using ModalHandler = std::function<int(CDialog& dialog)>;

    CDialog(unsigned templateId, QWidget* parent);

    // IDOK or IDCANCEL.
    int DoModal();
    unsigned GetTemplateId() const { return m_nTemplateId; }

    // Replaces the handler that answers modal dialogs and answers the old one; an empty handler
    // restores running the dialog for the user.
    static ModalHandler SetModalHandler(ModalHandler handler);

    // Values to controls, and back.
    virtual void LoadValues() {}
    virtual void StoreValues() {}

protected:
    // An OK and a Cancel button at the bottom right of the layout the caller gives.
    void AddOkCancel(class QBoxLayout* layout);

private:
    unsigned m_nTemplateId;
};

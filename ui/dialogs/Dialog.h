// CDialog: the base of the program's modal dialogs. The members of a dialog are its values;
// LoadValues puts them into the controls when the dialog opens and StoreValues takes them back on
// OK, in place of the framework's data exchange.
//
// DoModal runs the dialog. Tests install a handler (SetModalHandler) that plays the user: it gets
// the dialog with its controls loaded, may change them, and answers IDOK or IDCANCEL, so no test
// waits for a person. An OK, the user's button or the handler's IDOK, runs the dialog's OnOK: the
// base checks the controls (CheckValues) and then takes the values back (StoreValues) and closes;
// a dialog that does more on OK (writes a file, asks a question) overrides OnOK and closes with
// accept() when its OK stands. A refused OK stores nothing and leaves the dialog open, so the
// handler is asked again, as the user would go on with the dialog after the message.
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
    // On OK, before StoreValues: false refuses the OK (the dialog tells the user why and stays
    // open). The base accepts.
    virtual bool CheckValues() { return true; }
    // CheckValues, then StoreValues when the OK stands: whether it does.
    bool AcceptValues();
    // OKs refused while this dialog ran.
    int GetRefusedOkCount() const { return m_nRefusedOk; }
    // A handler that answers OK to a dialog that keeps refusing it is given up after this many
    // refusals, as Cancel, so that no test hangs.
    static constexpr int kMaxRefusedOk = 16;

    // The OK button (or Enter, or a handler's IDOK): accept() in the base. An override closes the
    // dialog with accept() when the OK stands, and returns without it to refuse the OK.
    virtual void OnOK();
    // The values are checked and taken before the dialog closes; a refused check keeps it open.
    void accept() override;

protected:
    // An OK and a Cancel button at the bottom right of the layout the caller gives.
    void AddOkCancel(class QBoxLayout* layout);

private:
    unsigned m_nTemplateId;
    int m_nRefusedOk = 0;
    // Set when accept() took the values: the OK stood.
    bool m_bOkTaken = false;
};

// The print dialog and the application's printer. Every print job asks the print dialog through
// ShowPrintDialog, so a test installs a handler that answers in the user's place (typically with
// a PDF file to print into) and no test waits for a person.
//
// The application keeps one printer for every job (ApplicationPrinter): the print set-up dialog
// chooses it and its paper, and each print dialog starts from it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

// What a print dialog leaves out (the PD_ flags of the request): the selection choice, the page
// range, the copies kept in the printer's own settings, the print-to-file box (kept where the
// system has no printer: it is the only one then).
enum PrintDialogFlags : unsigned {
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_USEDEVMODECOPIES = 0x40000,
    PD_HIDEPRINTTOFILE = 0x100000,
};

struct PrintDialogRequest {
    int minPage = 1; // the pages the job can print
    int maxPage = 1;
    unsigned flags = 0; // PrintDialogFlags
    // The PDF file the dialog offers when it prints to a file; empty: the toolkit's own choice.
    std::string outputFile;
};

struct PrintDialogReply {
    // A PDF file to print into; empty: the printer chosen in the dialog.
    std::string outputFile;
    // The pages chosen; 0, 0: all of them.
    int fromPage = 0;
    int toPage = 0;
};

using PrintDialogHandler = std::function<std::optional<PrintDialogReply>(const PrintDialogRequest&)>;

// The application's printer (made at the first call, on the user-interface thread).
QPrinter& ApplicationPrinter();

// Shows the print dialog on printer (or asks the installed handler, whose reply is then set into
// the printer); nothing when the user cancelled. Without a window system and a handler: cancel.
std::optional<PrintDialogReply> ShowPrintDialog(QPrinter& printer, const PrintDialogRequest& request);

// The print set-up dialog on the application's printer (paper, orientation, printer); false when
// cancelled. A test's handler answers it too: the handler's reply (an output file) is set in.
bool ShowPrintSetupDialog();

// Replaces the handler of print dialogs and answers the old one; an empty handler restores the
// default.
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);

// For tests: answers print dialogs from a queue of replies (nothing = cancel; an empty queue
// cancels) and keeps what was asked, while it lives.
class CPrintDialogCapture {
public:
    explicit CPrintDialogCapture(std::vector<std::optional<PrintDialogReply>> replies = {});
    ~CPrintDialogCapture();
    CPrintDialogCapture(const CPrintDialogCapture&) = delete;
    CPrintDialogCapture& operator=(const CPrintDialogCapture&) = delete;

    std::vector<PrintDialogRequest> m_requests;
    std::vector<std::optional<PrintDialogReply>> m_replies;

private:
    PrintDialogHandler m_previous;
};

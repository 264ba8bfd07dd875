// The window system's own texts in the programs' language.
#pragma once

#include <memory>

class QTranslator;

// The window system's own texts in Chinese, as the program's: loads Qt's Chinese translation
// (standard buttons, the file and print dialogs' columns and labels) and makes Chinese the default
// locale (the file dialog's sizes and dates). Null when the translation cannot be found; the
// caller keeps it installed for as long as it lives.
std::unique_ptr<QTranslator> InstallChineseQtTexts();

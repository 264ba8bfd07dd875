// Small helpers that the sources of the dialogs share.
#pragma once

#include "MessageBox.h"
#include "process/Profile.h"

#include <QLineEdit>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// The settings section of the values the dialogs remember.
inline constexpr const char* kSettings = "Settings";

// The size table the settings name ("Size File Name"): the piece settings dialog offers its sizes
// to a piece without one.
inline std::string SizeFileSetting()
{
    return GetProfileString(kSettings, "Size File Name");
}

// A float field as the framework shows one ("%.6g").
inline QString FloatFieldText(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return QString::fromLatin1(buffer);
}

// A field's text as a number: a decimal number with blanks around it and nothing else, finite and
// within the range of a float.
inline bool ParseFloatField(const QLineEdit* edit, float& value)
{
    const std::string s = edit->text().trimmed().toStdString();
    if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    value = static_cast<float>(v);
    return true;
}

// Says text in a message box and puts the focus on field; false, so that a check of the values
// can answer with it.
inline bool RefuseField(QWidget* field, const char* text)
{
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    field->setFocus();
    return false;
}

// ParseFloatField, a field that is not a number refused with "请输入一个数字。".
inline bool ReadNumberField(QLineEdit* edit, float& value)
{
    return ParseFloatField(edit, value) || RefuseField(edit, "请输入一个数字。");
}

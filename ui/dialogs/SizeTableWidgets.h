#pragma once
// Pieces the size table dialogs of the programs build alike: texts between the GB bytes the
// tables keep and the widgets' own, the two-column variable list and a button Enter never presses.
#include "TextCodec.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

#include <string>

inline QString GbQString(const std::string& gb)
{
    return QString::fromStdString(GbToUtf8(gb));
}

inline std::string QStringGb(const QString& text)
{
    return Utf8ToGb(text.toStdString());
}

// A list of variables and their meanings, a row selected whole.
inline QTreeWidget* VariableListWidget(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("变量"), QStringLiteral("含义")});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// A push button that is never the dialog's default: Enter goes to the grid, not to a button.
inline QPushButton* PlainPushButton(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAutoDefault(false);
    return b;
}

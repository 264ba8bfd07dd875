#include "FilePattern.h"

#include <QRegularExpression>
#include <QString>

#include <cctype>

std::string AnyCasePattern(const std::string& pattern)
{
    std::string out;
    bool inSet = false;
    for (char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '[')
            inSet = true;
        else if (c == ']')
            inSet = false;
        if (!inSet && u < 0x80 && std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else
            out += c;
    }
    return out;
}

bool MatchesFilePattern(const std::string& name, const std::string& pattern)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
        QString::fromStdString(pattern), QRegularExpression::UnanchoredWildcardConversion));
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()));
    return anchored.match(QString::fromStdString(name)).hasMatch();
}

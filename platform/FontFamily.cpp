#include "FontFamily.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QString>

#include <mutex>
#include <span>

namespace {

enum class CjkStyle { Serif, Sans };

struct ChineseFace {
    const char* face; // UTF-8
    CjkStyle style;
};

// Chinese faces that drawings name, in their own and their romanised names.
constexpr ChineseFace kChineseFaces[] = {
    {"宋体", CjkStyle::Serif},     {"SimSun", CjkStyle::Serif},
    {"新宋体", CjkStyle::Serif},   {"NSimSun", CjkStyle::Serif},
    {"仿宋", CjkStyle::Serif},     {"FangSong", CjkStyle::Serif},
    {"仿宋_GB2312", CjkStyle::Serif}, {"FangSong_GB2312", CjkStyle::Serif},
    {"楷体", CjkStyle::Serif},     {"KaiTi", CjkStyle::Serif},
    {"楷体_GB2312", CjkStyle::Serif}, {"KaiTi_GB2312", CjkStyle::Serif},
    {"黑体", CjkStyle::Sans},      {"SimHei", CjkStyle::Sans},
    {"微软雅黑", CjkStyle::Sans},  {"Microsoft YaHei", CjkStyle::Sans},
    {"Arial Unicode MS", CjkStyle::Sans},
};

// Installed CJK families by style, the ones the install script brings first, so that every
// machine set up by it chooses alike.
constexpr const char* kSerifFamilies[] = {"AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"};
constexpr const char* kSansFamilies[] = {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",
                                         "Source Han Sans SC"};

QString FirstInstalled(CjkStyle style)
{
    const std::span<const char* const> serif(kSerifFamilies);
    const std::span<const char* const> sans(kSansFamilies);
    for (std::span<const char* const> families : {style == CjkStyle::Serif ? serif : sans,
                                                  style == CjkStyle::Serif ? sans : serif}) {
        for (const char* family : families)
            if (QFontDatabase::hasFamily(QString::fromUtf8(family)))
                return QString::fromUtf8(family);
    }
    const QStringList any = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return any.isEmpty() ? QString() : any.first();
}

QString LookUp(const QString& face, uint8_t charSet)
{
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    for (const ChineseFace& chinese : kChineseFaces) {
        if (face.compare(QString::fromUtf8(chinese.face), Qt::CaseInsensitive) == 0) {
            const QString family = FirstInstalled(chinese.style);
            return family.isEmpty() ? face : family;
        }
    }
    if (charSet == GB2312_CHARSET) {
        const QString family = FirstInstalled(CjkStyle::Serif);
        return family.isEmpty() ? face : family;
    }
    return face;
}

} // namespace

QString InstalledFamilyForFace(const QString& face, uint8_t charSet)
{
    // QGuiApplication::instance() answers a core application too, which has no font database.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return face; // no font database without the application
    // Fonts are made for every text drawn: the answers are kept, the font database being fixed
    // while the program runs.
    static std::mutex mutex;
    static QHash<QString, QString> known;
    const QString key = QString::number(charSet == GB2312_CHARSET) + face;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
    }
    const QString family = LookUp(face, charSet);
    std::lock_guard<std::mutex> lock(mutex);
    known.insert(key, family);
    return family;
}

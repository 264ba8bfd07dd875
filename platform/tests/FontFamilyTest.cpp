// Which installed family writes a LOGFONT's face: Chinese faces and GB2312 text go to the CJK
// families that tools/install-deps.sh installs, other faces are left as they are.
#include "CommonDialogs.h"
#include "PainterDC.h"
#include "Font.h"
#include "FontFamily.h"
#include "TextCodec.h"

#include "GuiApp.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

LOGFONT FontOf(const char* utf8Face, uint8_t charSet)
{
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfCharSet = charSet;
    SetFaceName(lf, Utf8ToGb(utf8Face));
    return lf;
}

} // namespace

TEST(FontFamily, ChineseFacesAndGbTextAreWrittenInAnInstalledCjkFamily)
{
    platformtest::EnsureGuiApp();
    const char* const serif = "AR PL UMing CN";
    const char* const sans = "WenQuanYi Micro Hei";
    struct Case {
        const char* face;
        uint8_t charSet;
        const char* family;
    };
    const Case cases[] = {
        {"宋体", GB2312_CHARSET, serif},
        {"SimSun", 0, serif},        // romanised name, whatever the character set
        {"nsimsun", 0, serif},       // names compare without case
        {"仿宋_GB2312", GB2312_CHARSET, serif},
        {"楷体", GB2312_CHARSET, serif},
        {"黑体", GB2312_CHARSET, sans},
        {"SimHei", 0, sans},
        {"Arial Unicode MS", 0, sans},
        {"方正舒体", GB2312_CHARSET, serif}, // any face of GB2312 text that is not installed
        {"", GB2312_CHARSET, serif},
        {"Arial", GB2312_CHARSET, serif}, // a Latin face too, when not installed
        {"WenQuanYi Micro Hei", GB2312_CHARSET, sans}, // installed faces stay
        {"DejaVu Serif", GB2312_CHARSET, "DejaVu Serif"},
        {"DejaVu Sans", 0, "DejaVu Sans"},
        {"Arial", 0, "Arial"}, // Latin faces that are not installed are fontconfig's to substitute
        {"No Such Face", 0, "No Such Face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QString expected = QString::fromUtf8(c.family);
        EXPECT_EQ(InstalledFamilyForFace(QString::fromUtf8(c.face), c.charSet), expected);
        const QFont font = QFontFromLogFont(FontOf(c.face, c.charSet));
        EXPECT_EQ(font.family(), expected);
        if (expected == serif || expected == sans) {
            EXPECT_EQ(QFontInfo(font).family(), expected); // the family really writes the text
        }
    }
    // Without a face and outside GB2312 text Qt's default family is kept.
    EXPECT_EQ(QFontFromLogFont(FontOf("", 0)).family(), QFont().family());
}

TEST(FontFamily, LatinLettersOfASongTextComeFromTheSameFontAsItsChineseOnes)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(400, 100);
    auto extent = [&](const char* face) {
        CFont font(FontOf(face, GB2312_CHARSET));
        CFont* old = dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent("Size 38 尺码");
        dc.SelectObject(old);
        return size;
    };
    EXPECT_EQ(extent("宋体"), extent("AR PL UMing CN"));
    EXPECT_NE(extent("宋体").cx, extent("DejaVu Sans").cx);
}

TEST(FontFamily, TheFontDialogKeepsAStoredFaceUnlessAnotherFamilyIsChosen)
{
    platformtest::EnsureGuiApp();
    const LOGFONT initial = FontOf("宋体", GB2312_CHARSET);
    const LOGFONT kept = LogFontFromChosenFont(QFontFromLogFont(initial), initial);
    EXPECT_EQ(GbToUtf8(GetFaceName(kept)), "宋体");
    EXPECT_EQ(kept.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(kept.lfHeight, -16);

    QFont other = QFontFromLogFont(initial);
    other.setFamily("DejaVu Sans");
    other.setBold(true);
    const LOGFONT changed = LogFontFromChosenFont(other, initial);
    EXPECT_EQ(GetFaceName(changed), "DejaVu Sans");
    EXPECT_EQ(changed.lfWeight, 700);
}

// The installed family that writes a LOGFONT's face. Drawings name the faces of another desktop
// ("宋体", "黑体", SimSun, ...) which are rarely installed here; handed to Qt as they stand,
// fontconfig would write their Latin letters in some Latin face and borrow the Chinese glyphs
// from another font, so a text's letters and widths would come from two fonts.
#pragma once

#include <cstdint>

class QString;

constexpr uint8_t GB2312_CHARSET = 134;

// An installed face is used as it is. A Chinese face that is not installed (a Song, FangSong or
// Kai face, or a Hei face), and any face of GB2312 text that is not installed, is written in an
// installed CJK family: a serif (Ming/Song) one for the Song, FangSong and Kai faces and for GB2312
// text in unknown faces, a sans one for the Hei faces, else whatever CJK family there is. Other
// faces that are not installed are left to fontconfig's substitution. `face` is the face name in
// UTF-8; an empty face names no family.
QString InstalledFamilyForFace(const QString& face, uint8_t charSet);

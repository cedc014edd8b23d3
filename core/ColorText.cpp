/*
 * Converts between colours and their settings texts, which are either "$" with hexadecimal digits
 * or a colour name. Reading and writing share one name table, so a name chosen by ColorSettingText
 * reads back through ColorFromText to the same colour. Transparency is not kept in either form.
 */
#include "core/ColorText.h"

#include <QHash>

namespace {
// Keys must be lower case, because both lookups lower their text first. Values are 0xRRGGBB, the
// reverse byte order of the "$" form.
const QHash<QString, QRgb>& namedColors()
{
    // Standard and system colour names, lower-cased; system colours take the
    // values of a classic desktop scheme.
    static const QHash<QString, QRgb> names{
        {"clblack", 0x000000}, {"clmaroon", 0x800000}, {"clgreen", 0x008000},
        {"clolive", 0x808000}, {"clnavy", 0x000080}, {"clpurple", 0x800080},
        {"clteal", 0x008080}, {"clgray", 0x808080}, {"clsilver", 0xC0C0C0},
        {"clred", 0xFF0000}, {"cllime", 0x00FF00}, {"clyellow", 0xFFFF00},
        {"clblue", 0x0000FF}, {"clfuchsia", 0xFF00FF}, {"claqua", 0x00FFFF},
        {"clwhite", 0xFFFFFF}, {"clltgray", 0xC0C0C0}, {"cldkgray", 0x808080},
        {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xA6CAF0}, {"clcream", 0xFFFBF0},
        {"clmedgray", 0xA4A0A0}, {"clbtnface", 0xF0F0F0}, {"clbtnshadow", 0xA0A0A0},
        {"clbtnhighlight", 0xFFFFFF}, {"clbtntext", 0x000000}, {"clwindow", 0xFFFFFF},
        {"clwindowtext", 0x000000}, {"clhighlight", 0x3399FF}, {"clhighlighttext", 0xFFFFFF},
        {"clwindowframe", 0x646464}, {"clgraytext", 0x6D6D6D}, {"clinfobk", 0xFFFFE1},
        {"clinfotext", 0x000000}, {"clmenu", 0xF0F0F0}, {"clmenutext", 0x000000},
        {"cl3ddkshadow", 0x696969}, {"cl3dlight", 0xE3E3E3}, {"clappworkspace", 0xABABAB},
        {"clbackground", 0x000000}, {"clactivecaption", 0x99B4D1}, {"clinactivecaption", 0xBFCDDB},
        {"clcaptiontext", 0x000000}, {"clscrollbar", 0xC8C8C8},
    };
    return names;
}
} // namespace

QColor ColorFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint value = t.mid(1).toUInt(&ok, 16);
        // Nine characters are the "$" and eight digits. Fewer digits are accepted, so "$FF" is
        // pure red.
        if (!ok || t.size() > 9)
            return {};
        // Red sits in the lowest byte: "$000080FF" gives red 255, green 128, blue 0. The highest
        // byte is ignored.
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    const auto it = namedColors().constFind(t.toLower());
    if (it == namedColors().constEnd())
        return {};
    return QColor::fromRgb(*it);
}

QString ColorToText(const QColor& color)
{
    // Red 255, green 128, blue 0 packs to 0x0080FF and is written as "$000080FF"; the padding to
    // eight digits supplies the leading zeros.
    const uint value = (uint(color.blue()) << 16) | (uint(color.green()) << 8) | uint(color.red());
    return QLatin1Char('$') + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString ColorSettingText(const QColor& color)
{
    // Standard colours before system ones: white is "clWhite", not "clWindow".
    static const char* const names[] = {
        "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
        "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
        "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray", "clBtnShadow", "clBtnFace",
        "clHighlight", "clWindowFrame", "clGrayText", "clInfoBk", "cl3DDkShadow", "cl3DLight",
        "clAppWorkSpace", "clActiveCaption", "clInactiveCaption", "clScrollBar"};
    // rgb() sets the alpha byte to FF while the table holds none, so without the mask no name
    // would match.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (const char* name : names) {
        const auto it = namedColors().constFind(QString::fromLatin1(name).toLower());
        // Only an exact value earns a name, and the first in the list wins. Red and green A0 with
        // blue A0 is "clBtnShadow"; with blue A1 it falls through to "$00A1A0A0".
        if (it != namedColors().constEnd() && (*it & 0xFFFFFF) == rgb)
            return QString::fromLatin1(name);
    }
    return ColorToText(color);
}

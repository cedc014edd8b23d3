#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <stdexcept>
#include <vector>

// A template that cannot be read or rendered.  The text names the template
// file and, where one is to blame, the item.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Named detail tables: lines of a document, in order.
using ReportRows = QList<QVariantMap>;
struct ReportDetail
{
    QString name;
    QStringList columns; // the order a spreadsheet export uses
    ReportRows rows;
};

// The data a report prints: named variables, one master record and named
// detail tables, and the places its figures print with.
struct ReportData
{
    QVariantMap variables;
    QVariantMap master;
    std::vector<ReportDetail> details;
    // The places of a money figure (an item with figure="money" and no format)
    // whose print gives its names none: a print that shows prices and amounts
    // with other places sets them here.
    int moneyPlaces = 2;

    const ReportDetail* detail(const QString& name) const;
    void addDetail(const QString& name, const ReportRows& rows, const QStringList& columns = {});
    // The places a figure named `name` prints with under an item with a
    // figure kind and no format, over its kind's (any letter case); -1: none given.
    void setPlaces(const QString& name, int places);
    int placesOf(const QString& name) const;

private:
    QHash<QString, int> m_places; // by the name in lower case
};

struct ReportExpr; // parsed expression (ReportExpression.h)

// Lengths are in the engine's unit, 1/10,000 cm (one micrometre).
struct ReportItem
{
    enum class Kind { Text, Field, Expression, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QString id;           // the item's name, or "<band>#<n>" when it has none
    int x = 0, y = 0, width = 0, height = 0;
    QString text;         // static text; the source of a field or expression
    std::shared_ptr<const ReportExpr> expr;
    QString format;       // number or date format: when set, it rules
    // What a figure without a format is: a quantity prints as held (up to four
    // places, no trailing zeros), money at the print's places
    // (ReportData::moneyPlaces), in groups of thousands; both take the places
    // the print gives the names they print (ReportData::setPlaces).
    enum class Figure { None, Quantity, Money };
    Figure figure = Figure::None;
    bool groups = false;  // a quantity in groups of thousands (money always)
    QString fontFamily;
    double fontSize = 0;  // points; 0 = the template's
    bool bold = false;
    bool italic = false;
    int alignment = 0;    // Qt::Alignment
    bool wrap = false;
    int penWidth = 200;   // lines and frames
    QImage picture;
};

struct ReportBand
{
    enum class Kind { PageHeader, Master, DetailHeader, Detail, Summary, PageFooter };
    Kind kind = Kind::Master;
    QString source;       // the detail table of a detail or detail header band
    int height = 0;
    std::vector<ReportItem> items;
};

struct ReportTemplate
{
    QString path;
    QString title;
    int pageWidth = 210000;
    int pageHeight = 297000;
    int marginLeft = 10000, marginTop = 10000, marginRight = 10000, marginBottom = 10000;
    QString fontFamily;
    double fontSize = 10;
    std::vector<ReportBand> bands;
    ReportData sample;    // sample data for preview and design

    // Reads the template; throws ReportError naming the file (and the item).
    static ReportTemplate fromFile(const QString& path);
    static ReportTemplate fromText(const QString& text, const QString& path);

    const ReportBand* band(ReportBand::Kind kind) const;
};

QString ReportBandKindName(ReportBand::Kind kind);

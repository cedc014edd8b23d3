#pragma once

#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QFile>
#include <QStringList>

// The figures a sheet import reads, in a real .xlsx and .xls sheet alike:
// tests/platform/fixtures/figures.xls (make_sample_xls.py; a test binary
// that reads it lists fixtures.qrc among its sources) and the same sheet
// written as .xlsx.  Rows 2 to 7 hold one figure each, as a number cell in
// C and as a text cell in D; A holds the codes of a run over C ("N1" …),
// E those of a run over D ("T1" …); B a name ("名称"), F a sales date, G a
// store partner ("MD1"), H a goods number ("S1"), I a quantity (1) and J a
// salesperson ("P1").
namespace FigureSheets {

// As typed into the text cells; the number cells hold their values.
inline const QStringList& figures()
{
    static const QStringList typed{QStringLiteral("100000"), QStringLiteral("1000000"), QStringLiteral("1234567.89"),
                                   QStringLiteral("1e5"),    QStringLiteral("-5"),      QStringLiteral("1.23456")};
    return typed;
}

// The code of the `index`th figure's row in a run over the number cells or
// over the text cells.
inline QString code(bool numbers, qsizetype index)
{
    return (numbers ? QStringLiteral("N%1") : QStringLiteral("T%1")).arg(index + 1);
}

// The figure a number cell shows.
inline QString shown(const QString& figure)
{
    return figure == QLatin1String("1e5") ? QStringLiteral("100000") : figure;
}

inline bool writeXlsx(const QString& path)
{
    SpreadsheetWriter book(path, QStringLiteral("数字"));
    const QStringList titles{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数字格"),
                             QStringLiteral("文字格"), QStringLiteral("文字编号"), QStringLiteral("日期"),
                             QStringLiteral("门店"), QStringLiteral("商品"), QStringLiteral("数量"),
                             QStringLiteral("销售")};
    for (int c = 0; c < titles.size(); ++c)
        book.writeText(0, c, titles[c]);
    for (int i = 0; i < figures().size(); ++i) {
        const int row = i + 1;
        book.writeText(row, 0, code(true, i));
        book.writeText(row, 1, QStringLiteral("名称"));
        book.writeNumber(row, 2, figures()[i].toDouble());
        book.writeText(row, 3, figures()[i]);
        book.writeText(row, 4, code(false, i));
        book.writeText(row, 5, QStringLiteral("2026-03-01"));
        book.writeText(row, 6, QStringLiteral("MD1"));
        book.writeText(row, 7, QStringLiteral("S1"));
        book.writeNumber(row, 8, 1);
        book.writeText(row, 9, QStringLiteral("P1"));
    }
    return book.close();
}

inline bool copyXls(const QString& path)
{
    QFile fixture(QStringLiteral(":/spreadsheet/figures.xls"));
    QFile::remove(path);
    return fixture.copy(path);
}

// The sheet in `format` ("xlsx" or "xls") under `folder`: its path, empty
// when it could not be made.
inline QString sheet(const QString& folder, const QString& format)
{
    const QString path = folder + QStringLiteral("/figures.") + format;
    return (format == QLatin1String("xls") ? copyXls(path) : writeXlsx(path)) ? path : QString();
}

} // namespace FigureSheets

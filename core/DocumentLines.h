#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QObject>

// The goods lines of a stock document being entered, held in memory until
// the document is saved.  A document form owns one per line grid; the line
// dialogs and the line import write into it.  Each line's amount (and in
// amount) is quantity × price at four decimals, kept here on every write, and
// the totals are signalled after every change.  A line whose amount
// numeric(18,4) cannot hold is not taken (the line dialog and the import
// refuse it first, with AmountOutOfRangeText); a stored document read back
// keeps its lines, and a total out of range is the invalid Decimal4.
class DocumentLines : public QObject, public LineSink
{
    Q_OBJECT
public:
    explicit DocumentLines(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_lines.size()); }
    const DocumentLine& at(int row) const { return m_lines.at(row); }
    const QList<DocumentLine>& lines() const { return m_lines; }

    // The current line: -1 when there is none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    const DocumentLine* currentLine() const override;
    void appendLine(const DocumentLine& line) override;
    void appendLines(const QList<DocumentLine>& lines) override;
    void takeLines(QList<DocumentLine>&& lines) override;
    void replaceCurrentLine(const DocumentLine& line) override;
    void removeLine(int row);
    void clear();
    // Replaces every line (a stored document read back).
    void setLines(const QList<DocumentLine>& lines);

    Decimal4 totalAmount() const;   // Σ quantity
    Decimal4 totalMoneys() const;   // Σ quantity × price
    Decimal4 totalInMoneys() const; // Σ quantity × in price

signals:
    // Any line added, changed or removed (and the current row moved there).
    void linesChanged();
    // After every change: the line count, Σ quantity and Σ amount.
    void totalsChanged(int count, Decimal4 amount, Decimal4 moneys);

private:
    static DocumentLine computed(DocumentLine line);
    void changed();

    QList<DocumentLine> m_lines;
    int m_current = -1;
};

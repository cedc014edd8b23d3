/*
 * Keeps a document's lines with their amounts and a current row, and tells listeners when they
 * change. A line passes through computed() on its way into m_lines, so amounts the caller filled
 * in are overwritten. Appending and replacing silently drop a line that fails LineAmountsInRange,
 * while setLines takes its lines unchecked. m_current is -1 or a valid index, and changed() is
 * called last, when list and row agree.
 */
#include "core/DocumentLines.h"

DocumentLines::DocumentLines(QObject* parent) : QObject(parent) {}

void DocumentLines::setCurrentRow(int row)
{
    m_current = (row >= 0 && row < count()) ? row : -1;
}

const DocumentLine* DocumentLines::currentLine() const
{
    return m_current >= 0 ? &m_lines[m_current] : nullptr;
}

DocumentLine DocumentLines::computed(DocumentLine line)
{
    line.moneys = line.amount * line.salePrice;
    line.inMoneys = line.amount * line.inSalePrice;
    return line;
}

void DocumentLines::appendLine(const DocumentLine& line)
{
    if (!LineAmountsInRange(line))
        return;
    m_lines.append(computed(line));
    m_current = count() - 1;
    changed();
}

void DocumentLines::appendLines(const QList<DocumentLine>& lines)
{
    takeLines(QList<DocumentLine>(lines));
}

void DocumentLines::takeLines(QList<DocumentLine>&& lines)
{
    const int before = count();
    for (DocumentLine& line : lines)
        if (LineAmountsInRange(line))
            m_lines.append(computed(std::move(line)));
    // A batch with no accepted line leaves the current row alone and emits nothing.
    if (count() == before)
        return;
    m_current = count() - 1;
    changed();
}

void DocumentLines::replaceCurrentLine(const DocumentLine& line)
{
    if (m_current < 0) {
        appendLine(line);
        return;
    }
    if (!LineAmountsInRange(line))
        return;
    m_lines[m_current] = computed(line);
    changed();
}

void DocumentLines::removeLine(int row)
{
    if (row < 0 || row >= count())
        return;
    m_lines.removeAt(row);
    // The index stays put, so removing the current line selects the one after it. With three lines
    // and row 2 current, removing row 2 gives row 1; removing the only line gives -1.
    if (m_current >= count())
        m_current = count() - 1;
    changed();
}

void DocumentLines::clear()
{
    m_lines.clear();
    m_current = -1;
    changed();
}

void DocumentLines::setLines(const QList<DocumentLine>& lines)
{
    m_lines.clear();
    for (const DocumentLine& line : lines)
        m_lines.append(computed(line));
    m_current = m_lines.isEmpty() ? -1 : 0;
    changed();
}

Decimal4 DocumentLines::totalAmount() const
{
    Decimal4 sum;
    for (const DocumentLine& line : m_lines)
        sum += line.amount;
    return sum;
}

Decimal4 DocumentLines::totalMoneys() const
{
    Decimal4 sum;
    for (const DocumentLine& line : m_lines)
        sum += line.moneys;
    return sum;
}

Decimal4 DocumentLines::totalInMoneys() const
{
    Decimal4 sum;
    for (const DocumentLine& line : m_lines)
        sum += line.inMoneys;
    return sum;
}

void DocumentLines::changed()
{
    emit linesChanged();
    // The totals walk the whole list, which is why a batch signals once.
    emit totalsChanged(count(), totalAmount(), totalMoneys());
}

/*
 * Walks the script once, copying text into a buffer that becomes a statement at each semicolon
 * outside quotes, dollar quotes and comments; comments are dropped.
 */
#include "db/SqlScript.h"

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        // Blank text gives no statement, so "a;;b;" yields just "a" and "b".
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // Stops at the newline, which is then copied and keeps the words around the comment
            // apart.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote is part of the text: 'it''s; ok' ends at its last quote.
                    if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('$')) {
            // A dollar-quote tag: $$ or $name$.
            qsizetype j = i + 1;
            while (j < n && (script[j].isLetterOrNumber() || script[j] == QLatin1Char('_')))
                ++j;
            // Without a second "$", as in $1, the character is copied as plain text below.
            if (j < n && script[j] == QLatin1Char('$')) {
                const QString tag = script.mid(i, j - i + 1);
                // Only the same tag closes the body, so $$ inside $f$ … $f$ stays text.
                const qsizetype end = script.indexOf(tag, j + 1);
                const qsizetype stop = end < 0 ? n : end + tag.size();
                current += script.mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack its semicolon.
    flush();
    return statements;
}

#pragma once

#include "core/DocumentLineImport.h"
#include "tests/support/FormDriver.h"
#include "widgets/GoodMxDataInPut.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

// Fills the line import dialog a document form opened on "导入明细" from
// the sheet at `path` (a header row, then goods number, quantity and price
// in columns A, B and C), imports and closes it; the dialog's result text.
inline QString ImportLinesInto(TFrmGoodMxDataInPut* dialog, const QString& path)
{
    dialog->setOpenFileProvider([path] { return path; });
    FormDriver::click(dialog, QStringLiteral("BtnFilePath"));
    FormDriver::pressEnter(dialog, QStringLiteral("EdtFilePath"));
    const QList<std::pair<QString, QString>> columns{{LineImport::SelfCodeKey, QStringLiteral("A")},
                                                     {LineImport::AmountKey, QStringLiteral("B")},
                                                     {LineImport::PriceKey, QStringLiteral("C")},
                                                     {LineImport::StateKey, QString()},
                                                     {LineImport::NoteKey, QString()}};
    for (const auto& [key, column] : columns) {
        FormDriver::control<QCheckBox>(dialog, QStringLiteral("Chk") + key)->setChecked(!column.isEmpty());
        auto* combo = FormDriver::control<QComboBox>(dialog, QStringLiteral("Cmb") + key);
        combo->setCurrentIndex(combo->findText(column));
    }
    FormDriver::click(dialog, QStringLiteral("BtnImport"));
    const QString result = FormDriver::control<QPlainTextEdit>(dialog, QStringLiteral("MemoResult"))->toPlainText();
    dialog->close();
    return result;
}

// Drives the line import dialog a document form opens on "导入明细" with the
// sheet at `path` (ImportLinesInto).  `trigger` opens the dialog (the
// form's ImportLinesClick); the dialog's result text comes back, empty when
// no dialog opened.
inline QString ImportLinesThroughDialog(const std::function<void()>& trigger, const QString& path)
{
    QString result;
    QTimer::singleShot(0, [&result, path] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TFrmGoodMxDataInPut*>(w);
            if (dialog && dialog->isVisible())
                result = ImportLinesInto(dialog, path);
        }
    });
    trigger();
    return result;
}

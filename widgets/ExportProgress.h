#pragma once

#include "platform/system/WritePace.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The pace of an export (导出) the user waits for.  One of more than
// LongFrom rows shows "正在导出" with how far it got and 取消, modal to the
// whole program so that nothing changes the list while it is written, and
// lets the window's events run after every Slice rows (or the pages that
// many rows fill); the workbook's packing runs beside the window.  A shorter
// one is written straight through with no dialog.  取消 leaves nothing under
// the chosen name but what was there.
class ExportProgress : public WritePace
{
public:
    static constexpr int LongFrom = 5000;
    static constexpr int Slice = 500;

    // `total` rows of `rows` in all (`unit` counts them: "条" rows, "页"
    // pages of a report of `rows` rows).
    ExportProgress(int total, QWidget* parent, int rows = -1, const QString& unit = QStringLiteral("条"));
    ~ExportProgress() override;
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    bool written(int done) override;
    bool finish(const std::function<bool()>& finishing) override;
    // Whether the user chose 取消 (the export then says nothing more).
    bool stopped() const;

private:
    // Moves the dialog (made the first time) and lets the window's events run.
    void show(int done);

    int m_total;
    QString m_unit;
    QPointer<QWidget> m_parent;
    bool m_long = false;
    int m_slice = Slice;
    int m_shown = 0;
    QPointer<QProgressDialog> m_dialog;
};
